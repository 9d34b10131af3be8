#include "platform/priority.h"

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>

PriorityClass GetPriorityClass()
{
    PriorityClass c;
    c.policy = sched_getscheduler(0);
    errno = 0;
    c.nice_value = getpriority(PRIO_PROCESS, 0);
    return c;
}

bool set_idle_priority_class()
{
    struct sched_param param = {};
    param.sched_priority = 0;
    if (sched_setscheduler(0, SCHED_IDLE, &param) == 0)
        return true;
    return setpriority(PRIO_PROCESS, 0, 19) == 0;
}

bool SetPriorityClass(const PriorityClass& saved)
{
    bool ok = true;
    struct sched_param param = {};
    param.sched_priority = 0;
    int policy = saved.policy < 0 ? SCHED_OTHER : saved.policy;
    if (sched_getscheduler(0) != policy && sched_setscheduler(0, policy, &param) != 0)
        ok = false;
    // Lowering the nice value back may be refused to unprivileged users; the
    // idle policy is what mattered and it is undone above.
    if (getpriority(PRIO_PROCESS, 0) != saved.nice_value &&
        setpriority(PRIO_PROCESS, 0, saved.nice_value) != 0)
        ok = false;
    return ok;
}
