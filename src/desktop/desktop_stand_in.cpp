// The host's screenshot or the root's pixmap in place of the screen under a
// host, and the root's pixmap whole in place of a wallpaper file.
#include "desktop/desktop_stand_in.h"

#include <X11/Xlib.h>

#include "desktop/desktop_capture.h"
#include "desktop/host_screenshot.h"
#include "desktop/picture_under_window.h"
#include "desktop/root_pixmap.h"
#include "x11/x_connection.h"

namespace {

// Where the desktop comes from once the screen itself is covered. One per
// process: the host's window that covers the screen is.
struct DesktopStandIn {
    Window window = 0;  // 0: the screen itself is read
    bool root_picture = false;  // the root's published pixmap, else the host's screenshot
};

DesktopStandIn stand_in;

}  // namespace

void capture_desktop_under(unsigned long window)
{
    stand_in.window = (Window)window;
    stand_in.root_picture = false;
}

void capture_root_pixmap_under(unsigned long window)
{
    stand_in.window = (Window)window;
    stand_in.root_picture = true;
}

bool desktop_has_stand_in()
{
    return stand_in.window != 0;
}

void stand_in_size(int* width, int* height)
{
    *width = 0;
    *height = 0;
    XWindowAttributes attributes;
    Display* display = x_display();
    if (!display)
        return;
    x_trap_errors_begin(display);
    Status ok = XGetWindowAttributes(display, stand_in.window, &attributes);
    if (x_trap_errors_end(display) == 0 && ok) {
        *width = attributes.width;
        *height = attributes.height;
    }
}

// On the window layer's connection: the host's window is read by the saver,
// which has it open already.
bool capture_stand_in(BITMAP* bitmap)
{
    Display* display = x_display();
    if (!display)
        return false;
    Pixmap picture = stand_in.root_picture ? root_pixmap(display) : host_screenshot(display, stand_in.window);
    return picture && read_picture_under(display, picture, stand_in.window, bitmap);
}

bool get_root_pixmap_size(int* width, int* height)
{
    *width = *height = 0;
    Display* display = x_display();
    Pixmap pixmap = display ? root_pixmap(display) : 0;
    if (!pixmap)
        return false;
    x_trap_errors_begin(display);
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    Status ok = XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth);
    if (x_trap_errors_end(display) != 0 || !ok)
        return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

bool capture_root_pixmap(BITMAP* bitmap)
{
    Display* display = x_display();
    if (!bitmap || !display)
        return false;
    Pixmap picture = root_pixmap(display);
    return picture && read_picture_under(display, picture, DefaultRootWindow(display), bitmap);
}
