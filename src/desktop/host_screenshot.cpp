// The host's screenshot pixmap, read from its window's property.
#include "desktop/host_screenshot.h"

#include "x11/pixmap_property.h"
#include "x11/x_connection.h"

Pixmap host_screenshot(Display* display, Window window)
{
    if (!display || !window)
        return 0;
    return x_named_pixmap(display, window, "_SCREENSAVER_SCREENSHOT").pixmap;
}

bool host_has_screenshot(unsigned long window)
{
    return host_screenshot(x_display(), (Window)window) != 0;
}
