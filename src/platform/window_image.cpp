#include "platform/window_image.h"

#include <X11/Xutil.h>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include "platform/x_connection.h"

namespace {

// A server that has not answered by then never will (the put failed): the
// image is written again anyway.
const int LONGEST_PUT_WAIT_MS = 250;

int64_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int completion_event_type(Display* display)
{
    return XShmGetEventBase(display) + ShmCompletion;
}

// What the predicate looks for; it may not call Xlib itself.
struct WantedCompletion {
    int type;
    Drawable window;
};

Bool is_completion_for(Display*, XEvent* event, XPointer wanted)
{
    const WantedCompletion* w = reinterpret_cast<const WantedCompletion*>(wanted);
    return event->type == w->type && reinterpret_cast<XShmCompletionEvent*>(event)->drawable == w->window;
}

void drop_image(DeviceContext* dc, bool connection_lost)
{
    WindowImage& w = dc->image;
    if (!w.image)
        return;
    if (w.shared) {
        if (!connection_lost) {
            XShmDetach(dc->display, &w.segment);
            XSync(dc->display, False);
        }
        shmdt(w.segment.shmaddr);
        w.image->data = nullptr;
    }
    XDestroyImage(w.image);  // frees the data of an ordinary image
    w.image = nullptr;
    w.shared = false;
    w.put_pending = false;
}

XImage* shared_image(DeviceContext* dc, int width, int height)
{
    WindowImage& w = dc->image;
    if (w.sharing_failed || !XShmQueryExtension(dc->display))
        return nullptr;
    XImage* image = XShmCreateImage(dc->display, dc->visual, (unsigned)dc->depth, ZPixmap, nullptr, &w.segment,
                                    (unsigned)width, (unsigned)height);
    if (!image)
        return nullptr;
    w.segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * height, IPC_CREAT | 0600);
    if (w.segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    w.segment.shmaddr = image->data = static_cast<char*>(shmat(w.segment.shmid, nullptr, 0));
    w.segment.readOnly = False;
    bool attached = false;
    if (w.segment.shmaddr != reinterpret_cast<char*>(-1)) {
        // A server on another machine refuses the segment; that is an error
        // to note, not to die of.
        x_trap_errors_begin(dc->display);
        Status ok = XShmAttach(dc->display, &w.segment);
        attached = x_trap_errors_end(dc->display) == 0 && ok;
        if (!attached)
            shmdt(w.segment.shmaddr);
    }
    // Marked for removal at once: it goes when both sides have let go,
    // however this process ends.
    shmctl(w.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

XImage* ordinary_image(DeviceContext* dc, int width, int height)
{
    XImage* image = XCreateImage(dc->display, dc->visual, (unsigned)dc->depth, ZPixmap, 0, nullptr,
                                 (unsigned)width, (unsigned)height, 32, 0);
    if (!image)
        return nullptr;
    image->data = static_cast<char*>(malloc((size_t)image->bytes_per_line * height));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

bool prepare_window_image(DeviceContext* dc, int width, int height)
{
    WindowImage& w = dc->image;
    if (w.image && w.image->width >= width && w.image->height >= height)
        return true;
    // The server handles the detach after the last put: no need to wait.
    drop_image(dc, false);
    w.image = shared_image(dc, width, height);
    w.shared = w.image != nullptr;
    if (!w.shared) {
        w.sharing_failed = true;
        w.image = ordinary_image(dc, width, height);
    }
    if (!w.image)
        return false;
    build_window_format(&w.format, dc->display, dc->visual, dc->colormap, w.image);
    return true;
}

void wait_for_window_image(DeviceContext* dc)
{
    WindowImage& w = dc->image;
    if (!w.put_pending)
        return;
    int64_t deadline = now_ms() + LONGEST_PUT_WAIT_MS;
    WantedCompletion wanted{completion_event_type(dc->display), dc->window};
    while (!x_connection_lost()) {
        XEvent event;
        // Also reads what the server has sent, and flushes.
        if (XCheckIfEvent(dc->display, &event, is_completion_for, reinterpret_cast<XPointer>(&wanted)))
            break;
        if (!w.put_pending)  // seen by the window layer meanwhile
            break;
        int64_t left = deadline - now_ms();
        if (left <= 0)
            break;
        pollfd fd{ConnectionNumber(dc->display), POLLIN, 0};
        if (poll(&fd, 1, (int)left) < 0 && errno != EINTR)
            break;
    }
    w.put_pending = false;
}

void put_window_image(DeviceContext* dc, int x, int y, int width, int height)
{
    WindowImage& w = dc->image;
    if (w.shared) {
        XShmPutImage(dc->display, dc->window, dc->gc, w.image, 0, 0, x, y, (unsigned)width, (unsigned)height,
                     True);
        w.put_pending = true;
        XFlush(dc->display);
    } else {
        XPutImage(dc->display, dc->window, dc->gc, w.image, 0, 0, x, y, (unsigned)width, (unsigned)height);
    }
}

void release_window_image(DeviceContext* dc, bool connection_lost)
{
    drop_image(dc, connection_lost);
}

Window finished_put_window(Display* display, const XEvent& event)
{
    if (event.type != completion_event_type(display))
        return 0;
    return reinterpret_cast<const XShmCompletionEvent&>(event).drawable;
}
