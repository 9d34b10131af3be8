// The root window's published pixmap, checked before use.
#include "desktop/root_pixmap.h"

#include <X11/Xatom.h>

#include "x11/x_connection.h"

namespace {

// The pixmap one property names, checked for its type and format only.
Pixmap named_pixmap(Display* display, Window root, const char* property)
{
    Atom name = XInternAtom(display, property, True);
    if (name == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = 0;
    if (XGetWindowProperty(display, root, name, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        pixmap = (Pixmap) reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    return pixmap;
}

}  // namespace

Pixmap root_pixmap(Display* display)
{
    if (!display)
        return 0;
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    const char* const PROPERTIES[] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};
    for (const char* property : PROPERTIES) {
        x_trap_errors_begin(display);
        Pixmap pixmap = named_pixmap(display, root, property);
        // The setter may have freed it since (a stale id): a trapped error.
        Window its_root;
        int x, y;
        unsigned width = 0, height = 0, border, depth = 0;
        bool there = pixmap && XGetGeometry(display, pixmap, &its_root, &x, &y, &width, &height, &border, &depth);
        if (x_trap_errors_end(display) != 0)
            continue;
        if (there && its_root == root && (int)depth == DefaultDepth(display, screen) && width >= 2 && height >= 2)
            return pixmap;
    }
    return 0;
}

bool root_pixmap_present()
{
    return root_pixmap(x_display()) != 0;
}
