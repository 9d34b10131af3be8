/*
 * Finds the password function at run time in MPR.DLL, so a system lacking the library or the
 * function just does nothing; the result is 0 either way.
 */
#include "platform/system_library.h"
#include "shell/entry.h"

typedef unsigned long (*PwdChangePasswordFunction)(const char* provider, HWND parent,
                                                   unsigned long, unsigned long);

int change_password(HWND parent)
{
    HMODULE module = LoadLibraryA("MPR.DLL");
    if (!module)
        return 0;
    FARPROC proc = GetProcAddress(module, "PwdChangePasswordA");
    if (proc)
        reinterpret_cast<PwdChangePasswordFunction>(proc)("SCRSAVE", parent, 0, 0);
    FreeLibrary(module);
    return 0;
}
