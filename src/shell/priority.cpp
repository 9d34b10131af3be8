/*
 * Saves the current priority class before going idle, so that it can be restored.
 */
#include "platform/priority.h"
#include "shell/screensaver_run.h"

static PriorityClass saved_priority_class = {0, 0};

void lower_priority()
{
    saved_priority_class = GetPriorityClass();
    set_idle_priority_class();
}

void restore_priority()
{
    SetPriorityClass(saved_priority_class);
}
