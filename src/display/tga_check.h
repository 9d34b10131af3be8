// Allegro's TGA reader writes run-length packets without checking them
// against the end of the row, so a crafted or truncated file can write past
// the bitmap. Such files are refused before the reader sees them.
#pragma once

#include <cstddef>

// True when `name` does not end in ".tga" (any case), or is a TGA file that
// is not run-length encoded, or whose packets all end within their rows.
bool tga_file_is_safe_to_load(const char* name);
// The same check on the file's bytes.
bool tga_bytes_are_safe_to_load(const unsigned char* data, size_t size);
