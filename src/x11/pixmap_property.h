// Pictures X clients publish as a pixmap named in a window property: a
// wallpaper setter's on the root window, XScreenSaver's screenshot on the
// window it hands to its screen savers.
#pragma once

#include <X11/Xlib.h>

struct NamedPixmap {
    Pixmap pixmap = 0;  // 0: none named, or it is gone
    Window root = 0;
    unsigned width = 0, height = 0, depth = 0;
};

// The pixmap the window's `property` names (type PIXMAP, format 32, one
// item) with its geometry, when it is still there; else a pixmap of 0.
// Errors (a window or pixmap gone meanwhile) are trapped.
NamedPixmap x_named_pixmap(Display* display, Window window, const char* property);
