#include <cstddef>

#include "platform/named_mutex.h"
#include "shell/entry.h"

static HANDLE single_instance_mutex = nullptr;

bool acquire_single_instance()
{
    single_instance_mutex = CreateMutexA(nullptr, TRUE, "Lumivortex Screensaver");
    if (!single_instance_mutex)
        return false;
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

void release_single_instance()
{
    // The handle itself stays open until the process ends.
    ReleaseMutex(single_instance_mutex);
}
