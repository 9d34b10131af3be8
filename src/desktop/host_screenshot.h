// XScreenSaver's picture of the screen as it was before it blanked, which it
// leaves on the window it hands to its screen savers.
#pragma once

#include <X11/Xlib.h>

// The pixmap named by the window's _SCREENSAVER_SCREENSHOT property (type
// PIXMAP, format 32, one item), when it is there and is a pixmap; else 0.
// Errors are trapped on the window layer's connection, which `display` is.
Pixmap host_screenshot(Display* display, Window window);

// The same question for a window id, on the window layer's connection.
bool host_has_screenshot(unsigned long window);
