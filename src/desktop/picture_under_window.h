// The part of a picture of the whole screen (a host's screenshot, the root's
// pixmap) that lies under a window.
#pragma once

#include <X11/Xlib.h>
#include <allegro.h>

// Reads from `picture` what lies under `window` into `bitmap`, which stands
// for the window: the window's place on its root, moved in as far as needed
// to stay within the picture, centred on black where the window is the
// larger. False when nothing can be read (the picture or the window gone:
// errors are trapped).
bool read_picture_under(Display* display, Pixmap picture, Window window, BITMAP* bitmap);
