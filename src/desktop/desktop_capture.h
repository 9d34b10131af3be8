// Stand-ins for the desktop's device context: the size and pixel depth of the
// X root window, and a copy of what it shows.
#pragma once

#include <allegro.h>

#include "desktop/root_window_read.h"

// The root window's size; 0 x 0 when there is no display.
void get_desktop_size(int* width, int* height);
// Bits per pixel of the root window's image format (32 on a 24-bit visual);
// 0 when there is no display.
int get_desktop_depth();
// Copies the root window into `bitmap` from its top-left corner, in the
// bitmap's own depth and the pixel layout Allegro uses for that depth right
// now. False (bitmap unchanged) when the screen cannot be read.
bool capture_desktop(BITMAP* bitmap);
// The three at once: the whole desktop in a bitmap `make` gives at the
// desktop's size and depth; *picture is null unless it was read.
PictureRead capture_whole_desktop(BITMAP* (*make)(int depth, int width, int height), BITMAP** picture);

// From now on the desktop is the part of the host's screenshot (see
// host_screenshot.h) under `window`: get_desktop_size gives the window's
// size, capture_desktop reads the screenshot where the window lies on its
// root, centred when the window is the larger, and never the screen.
void capture_desktop_under(unsigned long window);
// The same with the picture a wallpaper setter left on the root window (see
// root_pixmap.h) in place of the host's screenshot.
void capture_root_pixmap_under(unsigned long window);

// That picture whole, for the wallpaper when no file names it: its size
// (false when there is none), and a copy into a bitmap of that size.
bool get_root_pixmap_size(int* width, int* height);
bool capture_root_pixmap(BITMAP* bitmap);
