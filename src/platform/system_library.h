// Stand-in for loading a Windows system library at run time. There are no
// Windows libraries here, and loading arbitrary code by name is not something
// we want, so every request fails and callers take their "not available" path.
#pragma once

typedef void* HMODULE;
typedef void (*FARPROC)(void);

HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
int FreeLibrary(HMODULE module);
