// The window frames are drawn for: making, adopting and closing it, its events, the wait
// between frames and the refresh rate of the monitor under it.
#include "x11/target_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <time.h>

#include "x11/x_connection.h"

namespace {

// Opens or adopts an X window, records it in a TargetWindow, and turns the server's events into
// the few a run acts on. The open functions reset the record, make an unmapped window, set it up
// and hand it to finish_own_window, which reads it back and maps it; adopt_window only selects
// events and reads. A run then alternates next_window_event, which drains what has arrived and
// keeps size, mapped and obscured up to date, with wait_for_window, which sleeps.
// close_target_window undoes either kind and closes the connection, so a run must not use the
// window after it.
const long RUN_EVENTS = StructureNotifyMask | VisibilityChangeMask;
Atom delete_window_atom = None;  // the window manager's close request

// Fills the record from the server: size, visual, colour map, a GC.
bool describe_window(Display* display, Window window, TargetWindow* w)
{
    XWindowAttributes attributes;
    x_trap_errors_begin(display);
    Status ok = XGetWindowAttributes(display, window, &attributes);
    GC gc = ok ? XCreateGC(display, window, 0, nullptr) : nullptr;
    // XCreateGC returns a client-side structure even when the server refuses the request, so the
    // trap's result decides and the GC may still need freeing. The record is written only past
    // this test: a failed call leaves it as it was.
    if (x_trap_errors_end(display) != 0 || !ok) {
        if (gc && !x_connection_lost())
            XFreeGC(display, gc);
        return false;
    }
    w->display = display;
    w->window = window;
    w->gc = gc;
    w->visual = attributes.visual;
    w->depth = attributes.depth;
    w->colormap = attributes.colormap;
    w->width = attributes.width;
    w->height = attributes.height;
    // Unviewable (a parent unmapped) still counts as mapped: no MapNotify
    // comes when the parent shows.
    w->mapped = attributes.map_state != IsUnmapped;
    // The attributes do not tell whether other windows cover this one, so it counts as uncovered
    // until a VisibilityNotify says otherwise.
    w->obscured = false;
    return true;
}

// A window of ours, not yet mapped; 0 on failure.
Window create_window(Display* display, Window parent, int x, int y, int width, int height, long events)
{
    XSetWindowAttributes attributes;
    attributes.background_pixmap = None;  // nothing is erased: every frame covers it all
    attributes.event_mask = events;
    x_trap_errors_begin(display);
    // X refuses a window of zero width or height, hence the minimum of 1.
    Window created = XCreateWindow(display, parent, x, y, (unsigned)std::max(width, 1),
                                   (unsigned)std::max(height, 1), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixmap | CWEventMask, &attributes);
    if (x_trap_errors_end(display) != 0)
        return 0;
    return created;
}

// Last step of the three open functions. The class is set before mapping, because window managers
// read it when the window appears. On failure the window is destroyed here, so callers need not
// clean up.
bool finish_own_window(TargetWindow* w, Display* display, Window created, const char* name)
{
    XClassHint hint{const_cast<char*>(name), const_cast<char*>(name)};
    XSetClassHint(display, created, &hint);
    // Read while still unmapped, so mapped starts false. The MapNotify that follows XMapWindow
    // then makes translate report WindowShown, which tells the run to draw.
    if (!describe_window(display, created, w)) {
        if (!x_connection_lost())
            XDestroyWindow(display, created);
        return false;
    }
    w->ours = true;
    XMapWindow(display, created);
    return true;
}

// Takes a copy because XLookupKeysym wants a pointer it may write through. Index 0 is the
// unshifted symbol, so Shift+Q closes as well as q.
bool is_closing_key(XKeyEvent key)
{
    KeySym sym = XLookupKeysym(&key, 0);
    return sym == XK_q || sym == XK_Escape;
}

// Turns one X event into what the run needs to hear; false when it is of no
// interest.
bool translate(TargetWindow* w, const XEvent& e, WindowEvent* out)
{
    switch (e.type) {
    case ConfigureNotify:
        if (e.xconfigure.window != w->window)
            return false;
        if (e.xconfigure.width == w->width && e.xconfigure.height == w->height)
            return false;  // moved, not resized
        w->width = e.xconfigure.width;
        w->height = e.xconfigure.height;
        *out = WindowEvent{WindowResized, w->width, w->height};
        return true;
    case DestroyNotify:
        if (e.xdestroywindow.window != w->window)
            return false;
        w->window = 0;  // gone: nothing may be sent to it any more
        *out = WindowEvent{WindowEnded, 0, 0};
        return true;
    case MapNotify:
    case UnmapNotify:
    case VisibilityNotify: {
        if (e.xany.window != w->window)
            return false;
        // Two flags make up one visible state, and only a change of that state is reported. If a
        // fully obscured window is then unmapped, visible stays false and no second WindowHidden
        // goes out.
        bool was_visible = w->mapped && !w->obscured;
        if (e.type == VisibilityNotify)
            w->obscured = e.xvisibility.state == VisibilityFullyObscured;
        else
            w->mapped = e.type == MapNotify;
        bool visible = w->mapped && !w->obscured;
        if (visible == was_visible)
            return false;
        *out = WindowEvent{visible ? WindowShown : WindowHidden, 0, 0};
        return true;
    }
    case KeyPress:
    case ButtonPress:
    case MotionNotify:
        // A cover ends on any of these three events. For other windows the code falls through to
        // the test below, which lets only q or Escape in an application window pass.
        if (w->cover && e.xany.window == w->window) {
            // The pointer's place as the cover appeared is no movement.
            if (e.type == MotionNotify && e.xmotion.x_root == w->pointer_x && e.xmotion.y_root == w->pointer_y)
                return false;
            *out = WindowEvent{WindowEnded, 0, 0};
            return true;
        }
        if (e.type != KeyPress || !w->application || e.xkey.window != w->window || !is_closing_key(e.xkey))
            return false;
        *out = WindowEvent{WindowEnded, 0, 0};
        return true;
    // Window manager messages carry the protocol's atom in the first 32-bit item. The atom stays
    // None until open_application_window has interned it, and None must not match a message whose
    // item is 0.
    case ClientMessage:
        if (!w->application || e.xclient.window != w->window || e.xclient.format != 32 ||
            delete_window_atom == None || (Atom)e.xclient.data.l[0] != delete_window_atom)
            return false;
        *out = WindowEvent{WindowEnded, 0, 0};
        return true;
    default:
        // Extension events get their numbers from the server at run time, so they cannot be a case
        // label. The last test keeps a window id of 0, as left by DestroyNotify, from counting as
        // a match.
        if (w->image.put_pending && finished_put_drawable(w->display, e) == w->window && w->window) {
            w->image.put_pending = false;
            *out = WindowEvent{ImageFree, 0, 0};
            return true;
        }
        return false;
    }
}

}  // namespace

bool x_window_size(unsigned long window, int* width, int* height)
{
    *width = *height = 0;
    // A window of 0 fails without asking for a display. Both sizes have been set to 0 by then, so
    // every failure leaves zeros.
    Display* display = window ? x_display() : nullptr;
    if (!display)
        return false;
    XWindowAttributes attributes;
    x_trap_errors_begin(display);
    Status ok = XGetWindowAttributes(display, (Window)window, &attributes);
    if (x_trap_errors_end(display) != 0 || !ok)
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

unsigned long x_root_window()
{
    Display* display = x_display();
    return display ? DefaultRootWindow(display) : 0;
}

bool open_child_window(TargetWindow* w, unsigned long parent, int width, int height, const char* name)
{
    *w = TargetWindow{};
    Display* display = parent ? x_display() : nullptr;
    if (!display)
        return false;
    Window created = create_window(display, (Window)parent, 0, 0, width, height, RUN_EVENTS);
    return created && finish_own_window(w, display, created, name);
}

bool open_application_window(TargetWindow* w, int width, int height, const char* name)
{
    *w = TargetWindow{};
    Display* display = x_display();
    if (!display)
        return false;
    int screen = DefaultScreen(display);
    // On a 1920-wide screen an 800-wide window starts at 560. One wider than the screen would get
    // a negative start and is put at 0 instead.
    int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
    Window created =
        create_window(display, DefaultRootWindow(display), x, y, width, height, RUN_EVENTS | KeyPressMask);
    if (!created)
        return false;
    x_trap_errors_begin(display);
    XStoreName(display, created, name);
    // False creates the atom if no client has done so yet. It stays in the file-wide variable
    // because translate compares close requests with it.
    delete_window_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, created, &delete_window_atom, 1);
    if (x_trap_errors_end(display) != 0) {
        if (!x_connection_lost())
            XDestroyWindow(display, created);
        return false;
    }
    w->application = true;
    return finish_own_window(w, display, created, name);
}

bool open_cover_window(TargetWindow* w, const char* name)
{
    *w = TargetWindow{};
    Display* display = x_display();
    if (!display)
        return false;
    int screen = DefaultScreen(display);
    Window root = DefaultRootWindow(display);
    Window created = create_window(display, root, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen),
                                   RUN_EVENTS | KeyPressMask | ButtonPressMask | PointerMotionMask);
    if (!created)
        return false;
    x_trap_errors_begin(display);
    XSetWindowAttributes attributes;
    // Must be set before finish_own_window maps the window: window managers leave alone only what
    // is override-redirect at the time of mapping.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, created, CWOverrideRedirect, &attributes);
    XStoreName(display, created, name);
    static const char none[1] = {0};
    // The same empty bitmap serves as shape and mask. With no mask bit set, no pixel of the cursor
    // is drawn.
    Pixmap empty = XCreateBitmapFromData(display, created, none, 1, 1);
    XColor black{};
    Cursor blank = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XDefineCursor(display, created, blank);
    // Freeing right after defining is fine: the server keeps the cursor for as long as the window
    // uses it.
    XFreeCursor(display, blank);
    XFreePixmap(display, empty);
    Window child;
    int x, y;
    unsigned mask;
    // Taken before the window is mapped. The server may send a motion event at the unchanged place
    // once the cover appears, and translate compares root coordinates with these to ignore it.
    XQueryPointer(display, root, &root, &child, &w->pointer_x, &w->pointer_y, &x, &y, &mask);
    if (x_trap_errors_end(display) != 0) {
        if (!x_connection_lost())
            XDestroyWindow(display, created);
        return false;
    }
    int pointer_x = w->pointer_x, pointer_y = w->pointer_y;
    if (!finish_own_window(w, display, created, name))
        return false;
    w->cover = true;
    w->pointer_x = pointer_x;
    w->pointer_y = pointer_y;
    XRaiseWindow(display, created);
    // An override-redirect window is viewable once mapped: the grabs can
    // follow at once. Someone else's grab leaves the input where it is.
    XSync(display, False);
    // Window managers do not give the focus to an override-redirect window, so without this grab
    // keys would go on to the client that has it. The results are not looked at: a refused grab
    // does not fail the opening.
    XGrabKeyboard(display, created, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(display, created, True, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
                 None, CurrentTime);
    return true;
}

bool adopt_window(TargetWindow* w, unsigned long window)
{
    *w = TargetWindow{};
    Display* display = window ? x_display() : nullptr;
    if (!display)
        return false;
    // Select first, so that no change between reading the size and the
    // selection can slip by unseen.
    x_trap_errors_begin(display);
    // Event masks are kept per client, so the owner's own selection is not disturbed. Button
    // presses are not asked for; X lets only one client select them on a window.
    XSelectInput(display, (Window)window, RUN_EVENTS);
    if (x_trap_errors_end(display) != 0)
        return false;
    return describe_window(display, (Window)window, w);
}

void close_target_window(TargetWindow* w)
{
    // A record that was never filled, or is already closed, has no display: closing it again does
    // nothing.
    if (!w->display)
        return;
    bool lost = x_connection_lost();
    // Goes first, while the display, GC and window in the record are still valid.
    release_window_image(w, lost);
    if (!lost) {
        if (w->gc)
            XFreeGC(w->display, w->gc);
        // The id is 0 when the window was destroyed before the run ended. The trap covers a window
        // that has gone without its DestroyNotify having been read yet.
        if (w->window) {
            x_trap_errors_begin(w->display);
            if (w->ours)
                XDestroyWindow(w->display, w->window);
            else
                XSelectInput(w->display, w->window, NoEventMask);
            x_trap_errors_end(w->display);
        }
    }
    *w = TargetWindow{};
    // Nothing of ours is left on the connection: the next run opens its own,
    // on whatever $DISPLAY then names.
    x_close_connection();
}

bool next_window_event(TargetWindow* w, WindowEvent* event)
{
    if (!w->display)
        return false;
    // Asked again on each pass, since reading from the socket is what can reveal a lost
    // connection. Events that translate rejects are swallowed here, so the caller sees only
    // relevant ones.
    while (!x_connection_lost() && XPending(w->display) > 0) {
        XEvent e;
        XNextEvent(w->display, &e);
        if (translate(w, e, event))
            return true;
    }
    // Once the connection is lost, every further call reports WindowEnded again, so a caller that
    // drains in a loop must stop at that event.
    if (x_connection_lost()) {
        *event = WindowEvent{WindowEnded, 0, 0};
        return true;
    }
    return false;
}

void wait_for_window(TargetWindow* w, int wake_fd, int64_t timeout_ns)
{
    if (!w->display || x_connection_lost())
        return;
    XFlush(w->display);
    // Flushing may have read events into Xlib's queue, where polling the
    // socket would never see them.
    if (XEventsQueued(w->display, QueuedAlready) > 0)
        return;
    pollfd fds[2] = {{ConnectionNumber(w->display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    timespec timeout;
    if (timeout_ns >= 0) {
        // ppoll wants seconds and a remainder below one second: 1,500,000,000 ns becomes 1 s and
        // 500,000,000 ns.
        timeout.tv_sec = timeout_ns / 1000000000LL;
        timeout.tv_nsec = timeout_ns % 1000000000LL;
    }
    // Leaves the second entry out when there is no wake_fd. The result is not passed on, and a
    // signal can end the sleep early, so the caller has to check for itself what has happened.
    ppoll(fds, wake_fd >= 0 ? 2 : 1, timeout_ns >= 0 ? &timeout : nullptr, nullptr);
    // What came in (or a hang-up) is read by the next next_window_event.
}

double window_refresh_rate(const TargetWindow* w)
{
    int event_base, error_base;
    if (!w->display || x_connection_lost() || !XRRQueryExtension(w->display, &event_base, &error_base))
        return 0;
    Window root = DefaultRootWindow(w->display);
    int cx = 0, cy = 0;
    Window child;
    x_trap_errors_begin(w->display);
    // Monitor positions are in root coordinates, so the window's middle is translated to them
    // first.
    XTranslateCoordinates(w->display, w->window, root, w->width / 2, w->height / 2, &cx, &cy, &child);
    // The Current variant returns what the server already knows and does not make it probe the
    // outputs again, which can be slow.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(w->display, root);
    double rate = 0;
    for (int c = 0; resources && c < resources->ncrtc && rate == 0; c++) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(w->display, resources, resources->crtcs[c]);
        // Right and bottom edges are excluded, so a point on the border of two adjoining monitors
        // belongs to one only. A CRTC without a mode is switched off.
        if (crtc && crtc->mode != None && cx >= crtc->x && cy >= crtc->y && cx < crtc->x + (int)crtc->width &&
            cy < crtc->y + (int)crtc->height) {
            for (int m = 0; m < resources->nmode; m++) {
                const XRRModeInfo& mode = resources->modes[m];
                // Zero totals are skipped, as they would divide by zero below.
                if (mode.id != crtc->mode || mode.hTotal == 0 || mode.vTotal == 0)
                    continue;
                double lines = mode.vTotal;
                if (mode.modeFlags & RR_DoubleScan)
                    lines *= 2;
                if (mode.modeFlags & RR_Interlace)
                    lines /= 2;
                // Pixels per second over pixels per full scan, blanking included: 148,500,000 /
                // (2200 * 1125) = 60 Hz. An interlaced mode sends half the lines per field, so
                // 74,250,000 / (2200 * 562.5) also gives 60.
                rate = mode.dotClock / (mode.hTotal * lines);
            }
        }
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    if (resources)
        XRRFreeScreenResources(resources);
    x_trap_errors_end(w->display);
    return rate;
}
