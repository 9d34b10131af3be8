// Whether a symbol was linked into the executable itself or comes from a
// shared library loaded beside it.
#pragma once

bool is_in_executable(const void* address);
