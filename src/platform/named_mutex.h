// Stand-in for a Windows named mutex: a per-user lock file that the kernel
// frees when the holding process ends, however it ends.
#pragma once

#include "platform/win_types.h"

const DWORD ERROR_ALREADY_EXISTS = 183;

// Returns a handle, or null when the lock file cannot be opened. When another
// live process holds the same name, GetLastError() gives ERROR_ALREADY_EXISTS.
HANDLE CreateMutexA(void* security_attributes, BOOL initial_owner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);
DWORD GetLastError();

// Where the lock files live: $XDG_RUNTIME_DIR, else a private per-user folder in /tmp.
// Exposed for tests.
bool named_mutex_directory(char* out, int size);
