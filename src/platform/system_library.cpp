/*
 * Answers each library request with failure: null handles, null addresses, zero.
 */
#include "platform/system_library.h"

HMODULE LoadLibraryA(const char*)
{
    return nullptr;
}

FARPROC GetProcAddress(HMODULE, const char*)
{
    return nullptr;
}

int FreeLibrary(HMODULE)
{
    return 0;
}
