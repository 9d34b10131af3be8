// A window property naming a pixmap, read and checked against the server.
#include "x11/pixmap_property.h"

#include <X11/Xatom.h>

#include "x11/x_connection.h"

NamedPixmap x_named_pixmap(Display* display, Window window, const char* property)
{
    NamedPixmap named;
    x_trap_errors_begin(display);
    // No such atom: no window has the property.
    Atom name = XInternAtom(display, property, True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (name != None &&
        XGetWindowProperty(display, window, name, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        named.pixmap = (Pixmap) reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    // The client that made it may have freed it since (a stale id): a trapped error.
    int x, y;
    unsigned border;
    if (named.pixmap && !XGetGeometry(display, named.pixmap, &named.root, &x, &y, &named.width, &named.height,
                                      &border, &named.depth))
        named.pixmap = 0;
    if (x_trap_errors_end(display) != 0)
        return NamedPixmap{};
    return named;
}
