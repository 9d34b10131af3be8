// The root window read through MIT-SHM, band by band, or through the socket.
//
// Every call opens a connection of its own and closes it again, rather than
// using the window layer's (x11/x_connection.h): the full-screen run and the
// settings dialog read the screen too, and there Allegro's or GDK's
// connection is the one in use, with its own handlers (the full-screen run's
// exit on a lost server among them); opening the layer's connection would
// put its handlers in their place for the rest of the process.
#include "desktop/root_window_read.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

#include "desktop/x_image_to_bitmap.h"
#include "x11/shared_memory_image.h"
#include "x11/x_connection.h"

namespace {

// The rows a shared read takes at a time. One segment of this size serves
// the whole screen, band after band: its pages are written fresh only once
// on each side, where a segment the size of the screen has thousands of
// them to fault in both processes.
constexpr size_t BAND_BYTES = size_t{1} << 20;

// A root the server will not give (XWayland's) is refused to an ordinary
// read, one pixel of it; a shared read of it may instead give black.
bool root_readable(Display* display, Window root)
{
    x_trap_errors_begin(display);
    XImage* pixel = XGetImage(display, root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    bool refused = x_trap_errors_end(display) != 0;
    if (pixel)
        XDestroyImage(pixel);
    return pixel && !refused;
}

// The root's first `height` rows into `bitmap`, band by band through the
// shared image, a band's rows high; false when a read fails.
bool read_in_bands(Display* display, Window root, int height, XImage* image, BITMAP* bitmap)
{
    const int band = image->height;
    int screen = DefaultScreen(display);
    bool read = true;
    for (int y = 0; y < height && read; y += band) {
        image->height = std::min(band, height - y);
        read = XShmGetImage(display, root, image, 0, y, AllPlanes);
        if (read)
            copy_x_image_into_bitmap(display, image, DefaultVisual(display, screen), DefaultColormap(display, screen),
                                     bitmap, 0, y);
    }
    image->height = band;
    return read;
}

// The root's top-left width x height through the socket, into `bitmap`.
bool read_plain(Display* display, Window root, int width, int height, BITMAP* bitmap)
{
    int screen = DefaultScreen(display);
    x_trap_errors_begin(display);
    XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (image)
        copy_x_image_into_bitmap(display, image, DefaultVisual(display, screen), DefaultColormap(display, screen),
                                 bitmap, 0, 0);
    bool refused = x_trap_errors_end(display) != 0;
    if (image)
        XDestroyImage(image);
    return image && !refused;
}

// Bits per pixel of the root's image format, as root_window_depth gives it.
int depth_of_root(Display* display)
{
    int depth = DefaultDepth(display, DefaultScreen(display));
    int bits = 0, count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; formats && i < count; i++)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    // Allegro has bitmaps of these depths only; anything else is read as 32.
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        bits = 32;
    return bits;
}

bool read_root_into(Display* display, BITMAP* bitmap)
{
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    int width = std::min(bitmap->w, DisplayWidth(display, screen));
    int height = std::min(bitmap->h, DisplayHeight(display, screen));
    bool read = false;
    if (width > 0 && height > 0 && root_readable(display, root)) {
        // Without MIT-SHM, or refused it (a remote display), the ordinary way.
        XShmSegmentInfo segment;
        XImage* band = create_shared_memory_image(display, DefaultVisual(display, screen),
                                                  DefaultDepth(display, screen), width, height, BAND_BYTES, &segment);
        bool refused = false;
        if (band) {
            x_trap_errors_begin(display);
            read = read_in_bands(display, root, height, band, bitmap);
            refused = x_trap_errors_end(display) != 0;
        }
        if (!read && !refused)
            read = read_plain(display, root, width, height, bitmap);
        if (band) {
            x_trap_errors_begin(display);
            destroy_shared_memory_image(display, band, &segment, false);
            refused = x_trap_errors_end(display) != 0 || refused;
        }
        read = read && !refused;
    }
    return read;
}

}  // namespace

void root_window_size(int* width, int* height)
{
    *width = 0;
    *height = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int screen = DefaultScreen(display);
    *width = DisplayWidth(display, screen);
    *height = DisplayHeight(display, screen);
    XCloseDisplay(display);
}

int root_window_depth()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int bits = depth_of_root(display);
    XCloseDisplay(display);
    return bits;
}

bool read_root_window(BITMAP* bitmap)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool read = read_root_into(display, bitmap);
    XCloseDisplay(display);
    return read;
}

PictureRead read_whole_root_window(BITMAP* (*make)(int depth, int width, int height), BITMAP** picture)
{
    *picture = nullptr;
    // One connection for the size, the depth and the pixels: each opening
    // costs a handshake with the server, on the way to the first frame.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return PictureRead::Unreadable;
    int screen = DefaultScreen(display);
    int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    PictureRead result = PictureRead::Unreadable;
    if (width > 0 && height > 0) {
        BITMAP* bitmap = make(depth_of_root(display), width, height);
        if (!bitmap) {
            result = PictureRead::NoMemory;
        } else if (read_root_into(display, bitmap)) {
            *picture = bitmap;
            result = PictureRead::Read;
        } else {
            destroy_bitmap(bitmap);
        }
    }
    XCloseDisplay(display);
    return result;
}
