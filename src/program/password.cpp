#include "program/entry.h"

// The system's screensaver-password change lives in a Windows library that
// X11 has no counterpart of: the request ends at once, as it does on Windows
// when that library cannot be loaded.
int change_password(unsigned long)
{
    return 0;
}
