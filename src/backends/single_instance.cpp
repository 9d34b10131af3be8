// The guard that lets one full-screen run at a time.
#include "backends/single_instance.h"

#include "system/instance_lock.h"

// One lock per process: it guards the process's one full-screen run.
static int single_instance_lock = -1;

bool acquire_single_instance()
{
    return acquire_instance_lock(SINGLE_INSTANCE_PROGRAM, SINGLE_INSTANCE_NAME, &single_instance_lock) == LockTaken;
}

void release_single_instance()
{
    // The lock file itself stays open until the process ends.
    release_instance_lock(single_instance_lock);
}
