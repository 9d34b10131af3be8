// Text cut to fit a fixed field must not end inside a UTF-8 sequence: the
// library's string walkers step over a lead byte's whole width, past the
// terminating zero.
#pragma once

#include <cstring>

// The length of `text` cut to at most `limit` bytes, at a character boundary.
inline size_t utf8_prefix_length(const char* text, size_t limit)
{
    size_t n = strnlen(text, limit);
    if (text[n] == '\0')
        return n;
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
        n--;  // text[n] continues a sequence: cut before its lead byte
    return n;
}
