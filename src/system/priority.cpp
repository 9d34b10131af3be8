// Scheduling priorities of every thread of the process.
#include "system/priority.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

// The scheduling policy and the nice value belong to each thread, and the
// whole process is meant: apply them to every thread there is (threads made
// later inherit them).
static std::vector<pid_t> process_threads()
{
    std::vector<pid_t> tids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            char* end = nullptr;
            long tid = strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && tid > 0)
                tids.push_back((pid_t)tid);
        }
        closedir(dir);
    }
    if (tids.empty())
        tids.push_back(0);  // at least the calling thread
    return tids;
}

SchedulingPriority read_scheduling_priority()
{
    SchedulingPriority c;
    c.policy = sched_getscheduler(0);
    errno = 0;
    c.nice_value = getpriority(PRIO_PROCESS, 0);
    return c;
}

bool lower_to_idle_priority()
{
    bool ok = true;
    for (pid_t tid : process_threads()) {
        struct sched_param param = {};
        if (sched_setscheduler(tid, SCHED_IDLE, &param) != 0 && setpriority(PRIO_PROCESS, tid, 19) != 0)
            ok = false;
    }
    return ok;
}

bool restore_scheduling_priority(const SchedulingPriority& saved)
{
    bool ok = true;
    int policy = saved.policy < 0 ? SCHED_OTHER : saved.policy;
    for (pid_t tid : process_threads()) {
        struct sched_param param = {};
        if (sched_getscheduler(tid) != policy && sched_setscheduler(tid, policy, &param) != 0)
            ok = false;
        // Lowering the nice value back may be refused to unprivileged users; the
        // idle policy is what mattered and it is undone above.
        if (getpriority(PRIO_PROCESS, tid) != saved.nice_value &&
            setpriority(PRIO_PROCESS, tid, saved.nice_value) != 0)
            ok = false;
    }
    return ok;
}
