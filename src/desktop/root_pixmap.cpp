// The root window's published pixmap, checked before use.
#include "desktop/root_pixmap.h"

#include "x11/pixmap_property.h"
#include "x11/x_connection.h"

// Asks the root window's two properties in turn and returns the first pixmap that passes the
// checks, so an unusable _XROOTPMAP_ID still lets ESETROOT_PMAP_ID answer.
Pixmap root_pixmap(Display* display)
{
    if (!display)
        return 0;
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    const char* const PROPERTIES[] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};
    for (const char* property : PROPERTIES) {
        NamedPixmap named = x_named_pixmap(display, root, property);
        // A 1 x 1 pixmap fails here, as does one that belongs to another screen's root.
        if (named.pixmap && named.root == root && (int)named.depth == DefaultDepth(display, screen) &&
            named.width >= 2 && named.height >= 2)
            return named.pixmap;
    }
    return 0;
}

bool root_pixmap_present()
{
    return root_pixmap(x_display()) != 0;
}
