// The screen itself, read from the X root window: its size, its pixel depth
// and its pixels.
#pragma once

#include <allegro.h>

// The root window's size; 0 x 0 when there is no display.
void root_window_size(int* width, int* height);
// Bits per pixel of the root window's image format (32 on a 24-bit visual,
// and for any depth Allegro has no bitmaps of); 0 when there is no display.
int root_window_depth();
// Copies the root window into `bitmap` from its top-left corner, as much as
// fits; false when the root cannot be read (XWayland's, for one).
bool read_root_window(BITMAP* bitmap);
