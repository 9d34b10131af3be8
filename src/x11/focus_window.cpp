// The focus window, asked on a connection of its own.
#include "x11/focus_window.h"

#include <X11/Xlib.h>

unsigned long x_focus_window()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    // PointerRoot and None are not windows of anybody's.
    if (focus == None || focus == PointerRoot)
        return 0;
    return focus;
}
