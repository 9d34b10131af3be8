// Stand-in for GetModuleFileNameA: the running executable's real path.
#pragma once

#include "platform/win_types.h"

// Writes the path (at most size - 1 characters) and returns its length,
// or 0 with an empty buffer when it cannot be read or does not fit.
DWORD GetModuleFileNameA(void* module, char* buffer, DWORD size);
