// What stands in for the desktop once a host's window covers the screen:
// a picture of the whole screen as it was, read where that window lies.
#pragma once

#include <allegro.h>

// True once capture_desktop_under or capture_root_pixmap_under
// (desktop_capture.h) named the host's window.
bool desktop_has_stand_in();
// The host's window's size; 0 x 0 when it cannot be asked.
void stand_in_size(int* width, int* height);
// The stand-in picture under the host's window into `bitmap`; false when
// there is none.
bool capture_stand_in(BITMAP* bitmap);
