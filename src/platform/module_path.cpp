#include "platform/module_path.h"

#include <unistd.h>

DWORD GetModuleFileNameA(void*, char* buffer, DWORD size)
{
    if (size == 0)
        return 0;
    ssize_t n = readlink("/proc/self/exe", buffer, size);
    if (n <= 0 || (DWORD)n >= size) {
        // A truncated path would point somewhere else; treat it as a failure.
        buffer[0] = '\0';
        return 0;
    }
    buffer[n] = '\0';
    return (DWORD)n;
}
