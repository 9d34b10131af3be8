// The full-screen run's priority: idle while it runs, as before afterwards.
#include "system/priority.h"

static SchedulingPriority saved_priority_class = {0, 0};

void lower_priority()
{
    saved_priority_class = read_scheduling_priority();
    lower_to_idle_priority();
}

void restore_priority()
{
    restore_scheduling_priority(saved_priority_class);
}
