// X images read from the server, converted into Allegro bitmaps.
#pragma once

#include <X11/Xlib.h>
#include <allegro.h>

// Converts the image's pixels (of `visual`, through `colormap` on palette
// visuals) into `bitmap` from (x0, y0) on, as many as fit, in the bitmap's
// depth and the pixel layout Allegro uses for it right now; 8-bit bitmaps
// get indices into the 3-3-2 palette.
void copy_x_image_into_bitmap(Display* display, XImage* image, Visual* visual, Colormap colormap, BITMAP* bitmap,
                              int x0, int y0);
