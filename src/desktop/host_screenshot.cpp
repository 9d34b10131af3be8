// The host's screenshot pixmap, read from its window's property.
#include "desktop/host_screenshot.h"

#include <X11/Xatom.h>

#include "x11/x_connection.h"

Pixmap host_screenshot(Display* display, Window window)
{
    if (!display || !window)
        return 0;
    x_trap_errors_begin(display);
    Atom name = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = 0;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        pixmap = (Pixmap) reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    // The pixmap may have gone with the client that made it.
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (pixmap && !XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth))
        pixmap = 0;
    if (x_trap_errors_end(display) != 0)
        return 0;
    return pixmap;
}

bool host_has_screenshot(unsigned long window)
{
    return host_screenshot(x_display(), (Window)window) != 0;
}
