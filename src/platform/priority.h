// Stand-in for the Windows process priority classes: the idle class is Linux's
// SCHED_IDLE scheduling policy, or the lowest nice value when that is refused.
#pragma once

#include "platform/win_types.h"

// What a priority class holds here: the scheduling policy and nice value
// that were in force, so that restoring puts back exactly that.
struct PriorityClass {
    int policy;
    int nice_value;
};

const DWORD IDLE_PRIORITY_CLASS = 0x40;

PriorityClass GetPriorityClass();
// Drops the process to the idle class. False when neither way was allowed.
bool set_idle_priority_class();
// Puts back a class read earlier.
bool SetPriorityClass(const PriorityClass& saved);
