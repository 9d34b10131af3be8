/*
 * Opens an X connection of its own, puts one plain window on it and reads back what other clients
 * draw or create there. The constructor leaves connection null and id 0 when the display cannot be
 * opened, and the other methods then do nothing or return empty lists. Requests that change the
 * window end in XSync or in closing the connection, so their effect does not linger in Xlib's
 * output buffer.
 */
#include "host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

static Display* display_of(void* connection)
{
    return static_cast<Display*>(connection);
}

HostWindow::HostWindow(const std::string& display, int width, int height, uint32_t background)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return;
    connection = d;
    int screen = DefaultScreen(d);
    XColor colour;
    // Multiplying by 257 spreads 8 bits over X's 16-bit range: 0x12 becomes 0x1212 and 255 becomes
    // 65535.
    colour.red = (unsigned short)(((background >> 16) & 255) * 257);
    colour.green = (unsigned short)(((background >> 8) & 255) * 257);
    colour.blue = (unsigned short)((background & 255) * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    unsigned long pixel = BlackPixel(d, screen);
    if (XAllocColor(d, DefaultColormap(d, screen), &colour))
        pixel = colour.pixel;
    id = XCreateSimpleWindow(d, RootWindow(d, screen), 10, 10, (unsigned)width, (unsigned)height, 0,
                             0, pixel);
    XMapWindow(d, id);
    XSync(d, False);
}

HostWindow::~HostWindow()
{
    if (connection)
        XCloseDisplay(display_of(connection));
}

// Leaves id as it is, so ok() stays true afterwards.
void HostWindow::destroy()
{
    if (!connection || !id)
        return;
    XDestroyWindow(display_of(connection), id);
    XSync(display_of(connection), False);
}

void HostWindow::close_keeping_window()
{
    if (!connection)
        return;
    // The mode must be set while the connection is still open. Clearing the pointer afterwards
    // keeps the destructor from closing it again.
    XSetCloseDownMode(display_of(connection), RetainPermanent);
    XCloseDisplay(display_of(connection));
    connection = nullptr;
}

std::vector<HostWindow::Child> HostWindow::children() const
{
    std::vector<Child> result;
    if (!connection)
        return result;
    Display* d = display_of(connection);
    Window root, parent, *list = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, id, &root, &parent, &list, &n))
        return result;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, list[i], &a))
            result.push_back(Child{list[i], a.x, a.y, a.width, a.height, a.map_state == IsViewable});
    }
    // The list is allocated by Xlib and stays null for a window without children.
    if (list)
        XFree(list);
    return result;
}

std::vector<unsigned long> HostWindow::raw_pixels(unsigned long window) const
{
    std::vector<unsigned long> result;
    if (!connection)
        return result;
    Display* d = display_of(connection);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a))
        return result;
    XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return result;
    // Row by row from the top, so pixel (x, y) is at index y * width + x.
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            result.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return result;
}
