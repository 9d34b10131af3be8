// Putting 32-bit pixels into a window, converted for whatever visual it has.
#pragma once

#include "platform/window_layer.h"

// rows[i] points at the first of `width` pixels of source row i, each a
// 32-bit 0x00RRGGBB; they go to (x, y) … (x + width - 1, y + height - 1) of
// the window behind `dc`, as one whole picture.
void put_window_pixels(HDC dc, int x, int y, int width, int height, const unsigned char* const* rows);
