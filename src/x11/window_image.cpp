// The MIT-SHM (or ordinary) image behind a run window.
#include "x11/window_image.h"

#include <X11/Xutil.h>
#include <cstdlib>

#include "system/monotonic_clock.h"
#include "x11/target_window.h"
#include "x11/shared_memory_image.h"
#include "x11/x_connection.h"

namespace {

// A server that has not answered by then never will (the put failed): the
// image is written again anyway.
const int64_t LONGEST_PUT_WAIT_NS = 250 * 1000000LL;

// Leaves the window as if it never had an image, except that sharing_failed and the format stay:
// the next image neither retries MIT-SHM nor loses the colour cells already allocated.
void drop_image(TargetWindow* w, bool connection_lost)
{
    WindowImage& i = w->image;
    if (!i.image)
        return;
    if (i.shared)
        destroy_shared_memory_image(w->display, i.image, &i.segment, connection_lost);
    else
        XDestroyImage(i.image);  // frees the data of an ordinary image
    i.image = nullptr;
    i.shared = false;
    // A put of the old image must not hold back writing to the next one.
    i.put_pending = false;
}

XImage* shared_image(TargetWindow* w, int width, int height)
{
    WindowImage& i = w->image;
    if (i.sharing_failed)
        return nullptr;
    return create_shared_memory_image(w->display, w->visual, w->depth, width, height, 0, &i.segment);
}

XImage* ordinary_image(TargetWindow* w, int width, int height)
{
    XImage* image = XCreateImage(w->display, w->visual, (unsigned)w->depth, ZPixmap, 0, nullptr, (unsigned)width,
                                 (unsigned)height, 32, 0);
    if (!image)
        return nullptr;
    // Xlib works out bytes_per_line itself when given 0, so the buffer can only be sized now: 101
    // pixels of 16 bits take 202 bytes, padded to 204. It comes from malloc because XDestroyImage
    // releases it with free.
    image->data = static_cast<char*>(malloc((size_t)image->bytes_per_line * height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

bool prepare_window_image(TargetWindow* w, int width, int height)
{
    WindowImage& i = w->image;
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    // A larger image is kept, so a shrinking window costs nothing. If either side is too small the
    // image is replaced at the requested size, without its pixels, and rows lent from the old one
    // no longer hold.
    if (i.image && i.image->width >= width && i.image->height >= height)
        return true;
    // The server handles the detach after the last put: no need to wait.
    drop_image(w, false);
    i.image = shared_image(w, width, height);
    i.shared = i.image != nullptr;
    if (!i.shared) {
        i.sharing_failed = true;
        i.image = ordinary_image(w, width, height);
    }
    if (!i.image)
        return false;
    build_window_format(&i.format, w->display, w->visual, w->colormap, i.image);
    return true;
}

bool window_image_free(const TargetWindow* w)
{
    return window_image_wait_left(w) == 0;
}

int64_t window_image_wait_left(const TargetWindow* w)
{
    const WindowImage& i = w->image;
    if (!i.put_pending)
        return 0;
    // A put sent 100 ms ago leaves 150 ms; from 250 ms on the answer is 0 even with put_pending
    // still set.
    int64_t left = i.put_time_ns + LONGEST_PUT_WAIT_NS - monotonic_ns();
    return left > 0 ? left : 0;
}

void put_window_image(TargetWindow* w, int width, int height)
{
    WindowImage& i = w->image;
    if (!i.image || x_connection_lost())
        return;
    if (i.shared) {
        // The final True asks for a completion event, the one finished_put_drawable recognises;
        // until then the server may be reading the segment.
        XShmPutImage(w->display, w->window, w->gc, i.image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, True);
        i.put_pending = true;
        i.put_time_ns = monotonic_ns();
    } else {
        // XPutImage copies the pixels out before it returns, so nothing is pending and the image
        // can be written again at once.
        XPutImage(w->display, w->window, w->gc, i.image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
    }
    XFlush(w->display);
}

void release_window_image(TargetWindow* w, bool connection_lost)
{
    drop_image(w, connection_lost);
}

Drawable finished_put_drawable(Display* display, const XEvent& event)
{
    // Extension event numbers are assigned by the server, so the base is looked up, not fixed.
    if (event.type != XShmGetEventBase(display) + ShmCompletion)
        return 0;
    return reinterpret_cast<const XShmCompletionEvent&>(event).drawable;
}
