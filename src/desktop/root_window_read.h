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

enum class PictureRead {
    Read,
    Unreadable,  // no display, or a root the server will not give
    NoMemory,    // no bitmap of the screen's size could be made
};
// The whole root window in a bitmap `make` gives at the screen's size and
// root_window_depth's depth, filled as read_root_window fills one, through
// one connection; *picture is null unless it was read.
PictureRead read_whole_root_window(BITMAP* (*make)(int depth, int width, int height), BITMAP** picture);
