// The running executable's real path, from /proc/self/exe.
#pragma once

// Writes the path (at most size - 1 characters) and returns its length,
// or 0 with an empty buffer when it cannot be read or does not fit.
int executable_path(char* buffer, int size);
