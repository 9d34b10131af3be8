// The process's scheduling priority: the idle one is Linux's SCHED_IDLE
// policy, or the highest nice value when that is refused.
#pragma once

// What the process ran with: the scheduling policy and nice value, so that
// restoring puts back exactly that.
struct SchedulingPriority {
    int policy;
    int nice_value;
};

SchedulingPriority read_scheduling_priority();
// Drops every thread of the process to the idle priority. False when neither
// way was allowed.
bool lower_to_idle_priority();
// Puts back a priority read earlier.
bool restore_scheduling_priority(const SchedulingPriority& saved);
