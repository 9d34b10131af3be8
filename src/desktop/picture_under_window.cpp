// A picture of the whole screen read where a window lies on it.
#include "desktop/picture_under_window.h"

#include <X11/Xutil.h>

#include <algorithm>

#include "desktop/x_image_to_bitmap.h"
#include "x11/x_connection.h"

namespace {

// Where the window lies within the picture, along one axis: the first pixel
// read, where it goes in the bitmap, and how many are read.
struct Span {
    int source, target, length;
};

Span span_under(int window_position, int window_size, int picture_size)
{
    if (window_size > picture_size)
        return Span{0, (window_size - picture_size) / 2, picture_size};
    int first = std::max(0, std::min(window_position, picture_size - window_size));
    return Span{first, 0, window_size};
}

}  // namespace

bool read_picture_under(Display* display, Pixmap picture, Window window, BITMAP* bitmap)
{
    x_trap_errors_begin(display);
    Window root, child;
    int x, y, window_x = 0, window_y = 0;
    unsigned width = 0, height = 0, border, depth = 0;
    XImage* image = nullptr;
    if (XGetGeometry(display, picture, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(display, window, root, 0, 0, &window_x, &window_y, &child)) {
        Span across = span_under(window_x, bitmap->w, (int)width);
        Span down = span_under(window_y, bitmap->h, (int)height);
        if (across.length > 0 && down.length > 0) {
            image = XGetImage(display, picture, across.source, down.source, (unsigned)across.length,
                              (unsigned)down.length, AllPlanes, ZPixmap);
            x = across.target;
            y = down.target;
        }
    }
    if (x_trap_errors_end(display) != 0 || !image) {
        if (image)
            XDestroyImage(image);
        return false;
    }
    // A pixmap has no visual: it is the screen's when the depths agree.
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    XVisualInfo info;
    if ((int)depth != DefaultDepth(display, screen) && XMatchVisualInfo(display, screen, (int)depth, TrueColor, &info))
        visual = info.visual;
    // Black only where the picture leaves the bitmap uncovered.
    if (x > 0 || y > 0 || image->width < bitmap->w || image->height < bitmap->h)
        clear_to_color(bitmap, bitmap_color_depth(bitmap) == 8 ? 0 : makecol_depth(bitmap_color_depth(bitmap), 0, 0, 0));
    copy_x_image_into_bitmap(display, image, visual, DefaultColormap(display, screen), bitmap, x, y);
    XDestroyImage(image);
    return true;
}
