// The executable's path through the kernel's link to it.
#include "system/executable_path.h"

#include <unistd.h>

int executable_path(char* buffer, int size)
{
    if (size <= 0)
        return 0;
    ssize_t n = readlink("/proc/self/exe", buffer, (size_t)size);
    if (n <= 0 || n >= size) {
        // A truncated path would point somewhere else; treat it as a failure.
        buffer[0] = '\0';
        return 0;
    }
    buffer[n] = '\0';
    return (int)n;
}
