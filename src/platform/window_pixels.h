// Putting 32-bit pixels into a window, converted for whatever visual it has.
#pragma once

#include <cstdint>

#include "platform/window_layer.h"

// Where red, green and blue sit in the 32-bit source pixels (8 bits each).
struct PixelLayout {
    int red_shift;
    int green_shift;
    int blue_shift;
};

// rows[i] points at the first of `width` pixels of source row i; they go to
// (x, y) … (x + width - 1, y + height - 1) of the window behind `dc`.
void put_window_pixels(HDC dc, int x, int y, int width, int height, const uint32_t* const* rows,
                       PixelLayout layout);
