// The picture a wallpaper setter (feh, nitrogen, hsetroot, xsetbg, several
// desktops) drew on the root window and published as _XROOTPMAP_ID or
// ESETROOT_PMAP_ID: exactly what the desktop shows.
#pragma once

#include <X11/Xlib.h>

// The published pixmap when it is still there, has the screen's depth and is
// at least 2 x 2; else 0. Errors are trapped on the window layer's
// connection, which `display` is.
Pixmap root_pixmap(Display* display);

// The same question on the window layer's connection.
bool root_pixmap_present();
