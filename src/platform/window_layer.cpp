/*
 * Turns X events, posted messages and timers into one stream of Windows-style messages for window
 * procedures. Each window has a record keyed by its X id, holding its procedure, size, visibility
 * and area to repaint; handle_event keeps it up to date. Creation, resizing and destruction call
 * the procedure directly, key presses, close requests and quitting go through the posted queue,
 * and GetMessageA makes up paints and timer ticks on demand once that queue is empty. A procedure
 * may remove its own window, so code that still needs the record after such a call looks it up
 * again.
 */
#include "platform/window_layer.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <poll.h>
#include <string>
#include <time.h>
#include <vector>

#include "platform/x_connection.h"

namespace {

struct WindowClassRecord {
    std::string name;
    UINT style;
    WNDPROC proc;
};

// The update rectangle means something only while invalid is set. BeginPaint hands out the address
// of the device context inside this record, so the record must stay where it is in the map until
// the window is erased.
struct WindowRecord {
    UINT class_style = 0;
    WNDPROC proc = nullptr;
    bool adopted = false;   // a foreign window: never destroyed or mapped by us
    bool visible = false;
    bool invalid = false;
    RECT update{0, 0, 0, 0};
    int width = 0;
    int height = 0;
    DeviceContext dc;
};

// Times are microseconds on the monotonic clock of now_us, so setting the wall clock neither
// delays nor hurries a timer.
struct TimerRecord {
    HWND window;
    uintptr_t id;
    int64_t period_us;
    TIMERPROC proc;
    int64_t due_us;
};

std::vector<WindowClassRecord> classes;
std::map<HWND, WindowRecord> windows;
std::deque<MSG> posted;
std::vector<TimerRecord> timers;

const long WINDOW_EVENTS = ExposureMask | StructureNotifyMask;
Atom delete_window_atom = None;  // the window manager's close request

MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

int64_t now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

DWORD now_ms()
{
    return (DWORD)(now_us() / 1000);
}

// The pointer leads into the classes vector, so it holds only until RegisterClassA adds another
// class. Names are compared exactly, upper and lower case being different.
const WindowClassRecord* find_class(const char* name)
{
    if (!name)
        return nullptr;
    for (const WindowClassRecord& c : classes)
        if (c.name == name)
            return &c;
    return nullptr;
}

WindowRecord* find_window(HWND window)
{
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

bool rect_empty(const RECT& r)
{
    // Right and bottom are exclusive: left 5 with right 5 covers no pixel, left 5 with right 6
    // covers one column.
    return r.right <= r.left || r.bottom <= r.top;
}

// Clips the rectangle to the client area, then grows the pending area to the bounding box of both.
// In a 100 x 100 window, (0,0,10,10) followed by (50,50,200,60) gives (0,0,100,60), which includes
// pixels that neither rectangle named. A rectangle wholly outside changes nothing and causes no
// paint.
void add_to_update(WindowRecord& w, RECT r)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w.width);
    r.bottom = std::min(r.bottom, w.height);
    if (rect_empty(r))
        return;
    if (!w.invalid) {
        w.update = r;
        w.invalid = true;
        return;
    }
    w.update.left = std::min(w.update.left, r.left);
    w.update.top = std::min(w.update.top, r.top);
    w.update.right = std::max(w.update.right, r.right);
    w.update.bottom = std::max(w.update.bottom, r.bottom);
}

void invalidate_all(WindowRecord& w)
{
    add_to_update(w, RECT{0, 0, w.width, w.height});
}

void remove_timers_of(HWND window)
{
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const TimerRecord& t) { return t.window == window; }),
                 timers.end());
}

// The window is gone (or we are letting go of it): its procedure hears
// WM_DESTROY while it is still known, as on Windows, then it is forgotten.
void destroy_record(HWND window)
{
    WindowRecord* w = find_window(window);
    if (!w)
        return;
    WNDPROC proc = w->proc;
    proc(window, WM_DESTROY, 0, 0);
    // The procedure may have caused the record to be erased, so the pointer from before the call
    // can't be used any more.
    w = find_window(window);
    if (!w)
        return;
    release_window_image(&w->dc, x_connection_lost());
    // A GC is a server resource of its own that doesn't go away with the window, so it is freed
    // here, unless there is no connection left to send the request on.
    if (w->dc.gc && !x_connection_lost())
        XFreeGC(w->dc.display, w->dc.gc);
    remove_timers_of(window);
    windows.erase(window);
}

// Every window dies with the connection; afterwards a new one may be opened.
void connection_lost()
{
    // The ids are copied first because destroy_record erases from the map, which would break a
    // loop over it. An id that has gone by the time its turn comes is simply not found.
    std::vector<HWND> ids;
    for (auto& entry : windows)
        ids.push_back(entry.first);
    for (HWND id : ids)
        destroy_record(id);
    x_forget_lost_connection();
}

void resize_record(HWND window, int width, int height)
{
    WindowRecord* w = find_window(window);
    // X also sends ConfigureNotify when a window only moves or is restacked; with the size
    // unchanged there is nothing to tell the procedure.
    if (!w || (w->width == width && w->height == height))
        return;
    // The new size has to be stored before anything is invalidated, because add_to_update clips to
    // these two fields.
    w->width = width;
    w->height = height;
    if (w->invalid)
        add_to_update(*w, w->update);  // clip what is pending to the new size
    if (w->class_style & (CS_HREDRAW | CS_VREDRAW))
        invalidate_all(*w);
    // Width goes in the low 16 bits and height in the high 16, as LOWORD and HIWORD read them: 640
    // x 480 gives 0x01E00280. The call comes last because the procedure may remove the window and
    // leave w dangling.
    w->proc(window, WM_SIZE, 0, (LPARAM)((height & 0xFFFF) << 16 | (width & 0xFFFF)));
}

void handle_event(const XEvent& e)
{
    switch (e.type) {
    case Expose:
        if (WindowRecord* w = find_window(e.xexpose.window))
            add_to_update(*w, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                   e.xexpose.y + e.xexpose.height});
        break;
    case ConfigureNotify:
        // The two ids differ when the event was reported through a parent that selected for its
        // children; only what a window reports about itself counts.
        if (e.xconfigure.event == e.xconfigure.window)
            resize_record(e.xconfigure.window, e.xconfigure.width, e.xconfigure.height);
        break;
    case MapNotify:
        if (WindowRecord* w = find_window(e.xmap.window); w && e.xmap.event == e.xmap.window)
            w->visible = true;
        break;
    case UnmapNotify:
        if (WindowRecord* w = find_window(e.xunmap.window); w && e.xunmap.event == e.xunmap.window)
            w->visible = false;
        break;
    case DestroyNotify:
        if (e.xdestroywindow.event == e.xdestroywindow.window)
            destroy_record(e.xdestroywindow.window);
        break;
    case KeyPress:
        if (find_window(e.xkey.window)) {
            // XLookupKeysym wants a non-const event, hence the copy. Index 0 picks the keysym
            // without Shift, so the A key gives the keysym of lower-case a either way.
            XKeyEvent key = e.xkey;
            posted.push_back(make_message(e.xkey.window, WM_KEYDOWN, (WPARAM)XLookupKeysym(&key, 0), 0));
        }
        break;
    case ClientMessage:
        // The atom stays None until make_application_window has run. Format 32 must be checked
        // before data.l is read, since the other formats fill the data with bytes or shorts.
        if (find_window(e.xclient.window) && e.xclient.format == 32 && delete_window_atom != None &&
            (Atom)e.xclient.data.l[0] == delete_window_atom)
            posted.push_back(make_message(e.xclient.window, WM_CLOSE, 0, 0));
        break;
    default:
        // A shared picture the server has finished reading: it may be written again.
        if (e.xany.display)
            if (WindowRecord* w = find_window(finished_put_window(e.xany.display, e)))
                w->dc.image.put_pending = false;
        break;
    }
}

// Reads whatever the server has sent, without waiting. False when the
// connection broke (every window has then been destroyed).
bool read_events(Display* display)
{
    // XPending also sends buffered requests and reads the socket, so the connection can break in
    // any round; the flag is tested before each new call into Xlib.
    while (!x_connection_lost() && XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        handle_event(e);
    }
    if (x_connection_lost()) {
        connection_lost();
        return false;
    }
    return true;
}

// Fills the record of a window that exists on the server: its size, visual
// and a GC to draw with. False when the window is not there.
bool describe_window(Display* display, Window window, WindowRecord* w)
{
    XWindowAttributes attributes;
    x_trap_errors_begin(display);
    Status ok = XGetWindowAttributes(display, window, &attributes);
    GC gc = ok ? XCreateGC(display, window, 0, nullptr) : nullptr;
    // XCreateGC gives back a client-side object before the server has judged the request, so a
    // refusal shows up only when the trap ends. That is why a non-null gc may still have to be
    // freed on the failure path.
    if (x_trap_errors_end(display) != 0 || !ok) {
        if (gc && !x_connection_lost())
            XFreeGC(display, gc);
        return false;
    }
    w->width = attributes.width;
    w->height = attributes.height;
    w->visible = attributes.map_state == IsViewable;
    w->dc.display = display;
    w->dc.window = window;
    w->dc.gc = gc;
    w->dc.visual = attributes.visual;
    w->dc.depth = attributes.depth;
    w->dc.colormap = attributes.colormap;
    return true;
}

MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = now_ms();
    m.pt = POINT{0, 0};
    return m;
}

}  // namespace

unsigned short RegisterClassA(const WNDCLASSA* window_class)
{
    if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc ||
        find_class(window_class->lpszClassName))
        return 0;
    classes.push_back(
        WindowClassRecord{window_class->lpszClassName, window_class->style, window_class->lpfnWndProc});
    // The first class gets 0xC001, the second 0xC002; classes are not removed, so the numbers
    // don't repeat as the list grows.
    return (unsigned short)(0xC000 + classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE, void*)
{
    const WindowClassRecord* window_class = find_class(class_name);
    if (!window_class || !(style & WS_CHILD) || parent == 0)
        return 0;
    Display* display = x_display();
    if (!display)
        return 0;

    XSetWindowAttributes attributes;
    attributes.background_pixmap = None;  // no background brush: nothing is erased
    attributes.event_mask = WINDOW_EVENTS;
    x_trap_errors_begin(display);
    // X refuses a window with a zero width or height, so both are raised to at least 1.
    Window created = XCreateWindow(display, (Window)parent, x, y, (unsigned)std::max(width, 1),
                                   (unsigned)std::max(height, 1), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    if (x_trap_errors_end(display) != 0) {
        if (x_connection_lost())
            connection_lost();
        return 0;
    }

    WindowRecord record;
    if (!describe_window(display, created, &record)) {
        if (x_connection_lost())
            connection_lost();
        return 0;
    }
    record.class_style = window_class->style;
    record.proc = window_class->proc;
    HWND id = (HWND)created;
    // Everything from here on must use the copy in the map, not the local record: the procedure
    // finds its window through the map, and pointers to its device context must outlive this
    // function.
    windows[id] = record;
    WindowRecord& w = windows[id];
    // The whole area is marked before WM_CREATE, but the window is not mapped yet, so the first
    // WM_PAINT waits until it becomes visible.
    invalidate_all(w);

    // A result of -1 refuses the window. It is then taken apart without WM_DESTROY, and the
    // DestroyNotify that X sends later finds no record and is ignored.
    if (w.proc(id, WM_CREATE, 0, 0) == -1) {
        if (WindowRecord* still = find_window(id)) {
            release_window_image(&still->dc, x_connection_lost());
            if (!x_connection_lost()) {
                XFreeGC(display, still->dc.gc);
                XDestroyWindow(display, created);
            }
            remove_timers_of(id);
            windows.erase(id);
        }
        return 0;
    }
    return id;
}

HWND adopt_window(HWND window, LPCSTR class_name)
{
    const WindowClassRecord* window_class = find_class(class_name);
    if (!window_class || window == 0 || find_window(window))
        return 0;
    Display* display = x_display();
    if (!display)
        return 0;

    // Select first, so that no change between reading the size and the
    // selection can slip by unseen.
    x_trap_errors_begin(display);
    XSelectInput(display, (Window)window, WINDOW_EVENTS);
    int error = x_trap_errors_end(display);
    WindowRecord record;
    if (error != 0 || !describe_window(display, (Window)window, &record)) {
        if (x_connection_lost())
            connection_lost();
        return 0;
    }
    record.adopted = true;
    record.class_style = window_class->style;
    record.proc = window_class->proc;
    windows[window] = record;
    invalidate_all(windows[window]);
    if (windows[window].proc(window, WM_CREATE, 0, 0) == -1) {
        if (find_window(window)) {
            release_window_image(&windows[window].dc, x_connection_lost());
            if (!x_connection_lost()) {
                // The window belongs to someone else and lives on; only our interest in its events
                // is withdrawn.
                XSelectInput(display, (Window)window, NoEventMask);
                XFreeGC(display, windows[window].dc.gc);
            }
            remove_timers_of(window);
            windows.erase(window);
        }
        return 0;
    }
    return window;
}

bool make_application_window(HWND window, LPCSTR title)
{
    WindowRecord* w = find_window(window);
    if (!w || w->adopted || x_connection_lost())
        return false;
    Display* display = w->dc.display;
    x_trap_errors_begin(display);
    XStoreName(display, (Window)window, title ? title : "");
    delete_window_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, (Window)window, &delete_window_atom, 1);
    // XSelectInput replaces this client's whole mask, so the events chosen at creation must be
    // named again or exposures and resizes would stop arriving.
    XSelectInput(display, (Window)window, WINDOW_EVENTS | KeyPressMask);
    return x_trap_errors_end(display) == 0;
}

HWND GetDesktopWindow()
{
    Display* display = x_display();
    return display ? (HWND)DefaultRootWindow(display) : 0;
}

BOOL ShowWindow(HWND window, int command)
{
    WindowRecord* w = find_window(window);
    if (!w)
        return FALSE;
    BOOL was_visible = w->visible ? TRUE : FALSE;
    if (w->adopted || x_connection_lost())
        return was_visible;
    if (command == SW_HIDE) {
        XUnmapWindow(w->dc.display, w->dc.window);
        // Set at once instead of waiting for UnmapNotify, so that GetMessageA offers no paint for
        // a window just hidden. The mapping branch does the same, which lets UpdateWindow paint
        // straight after ShowWindow.
        w->visible = false;
    } else {
        XMapWindow(w->dc.display, w->dc.window);
        w->visible = true;
        if (!was_visible)
            invalidate_all(*w);
    }
    return was_visible;
}

BOOL UpdateWindow(HWND window)
{
    WindowRecord* w = find_window(window);
    if (!w)
        return FALSE;
    // Neither the queue nor this call clears the invalid flag; that happens in BeginPaint, when
    // the procedure answers.
    if (w->invalid && w->visible)
        w->proc(window, WM_PAINT, 0, 0);
    return TRUE;
}

// Each round tries the sources in a fixed order: posted messages, X events, paints, timers, and
// only then a sleep until the socket or the next timer wakes it.
int GetMessageA(MSG* message, HWND, UINT, UINT)
{
    for (;;) {
        if (!posted.empty()) {
            *message = posted.front();
            posted.pop_front();
            return message->message == WM_QUIT ? 0 : 1;
        }

        // Windows exist only on an open connection; null here means it broke.
        Display* display = windows.empty() ? nullptr : x_display();
        if (!windows.empty()) {
            if (!display) {
                connection_lost();
                continue;
            }
            // After a broken connection WM_DESTROY has had its say: look at
            // the queue again.
            if (!read_events(display) || !posted.empty())
                continue;
        }

        // Paints come only when nothing is posted, and before timers.
        for (auto& entry : windows) {
            // WM_PAINT is never queued but derived from the flag, so it comes back on each call
            // until BeginPaint clears the flag.
            if (entry.second.invalid && entry.second.visible) {
                *message = make_message(entry.first, WM_PAINT, 0, 0);
                return 1;
            }
        }

        int64_t now = now_us();
        TimerRecord* next = nullptr;
        for (TimerRecord& t : timers)
            if (!next || t.due_us < next->due_us)
                next = &t;
        if (next && next->due_us <= now) {
            // However many periods went by, one message; the next one stays
            // on the period's grid unless we fell behind by a whole period.
            next->due_us += next->period_us;
            // With a 10 ms period and a tick due at 100 ms, fetching it at 103 sets the next for
            // 110. Fetched at 125, 110 has already passed, so the next is set for 135 and the
            // missed ticks are dropped.
            if (next->due_us <= now)
                next->due_us = now + next->period_us;
            *message = make_message(next->window, WM_TIMER, next->id, (LPARAM)next->proc);
            return 1;
        }

        bool listening = display && !windows.empty();
        if (!listening && !next) {
            // Nothing could ever wake us: end the loop instead of hanging.
            *message = make_message(0, WM_QUIT, 0, 0);
            return 0;
        }

        pollfd fd{listening ? ConnectionNumber(display) : -1, POLLIN, 0};
        timespec timeout;
        if (next) {
            // Above zero, because a timer already due was returned earlier. A wait of 1500000
            // microseconds becomes 1 s and 500000000 ns.
            int64_t wait = next->due_us - now;
            timeout.tv_sec = wait / 1000000;
            timeout.tv_nsec = (wait % 1000000) * 1000;
        }
        // Requests still in Xlib's buffer would otherwise sit there during the sleep, and the
        // server could not answer them.
        if (listening)
            XFlush(display);
        int ready = ppoll(&fd, 1, next ? &timeout : nullptr, nullptr);
        if (ready > 0 && (fd.revents & POLLNVAL))
            connection_lost();
        // POLLIN and POLLHUP are read (and a hang-up detected) at the top.
        if (ready < 0 && errno != EINTR) {
            *message = make_message(0, WM_QUIT, 0, 0);
            return 0;
        }
    }
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;  // no keyboard messages here to translate
}

LRESULT DispatchMessageA(const MSG* message)
{
    // A timer set with its own TIMERPROC carries it in lParam, and the window procedure never sees
    // that tick.
    if (message->message == WM_TIMER && message->lParam) {
        ((TIMERPROC)message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    WindowRecord* w = find_window(message->hwnd);
    if (!w)
        return 0;
    return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exit_code)
{
    // It joins the end of the queue, so messages posted earlier are still delivered before the
    // loop ends.
    posted.push_back(make_message(0, WM_QUIT, (WPARAM)exit_code, 0));
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    // Without this pair the window would stay invalid, and GetMessageA would return WM_PAINT again
    // and again, starving the timers.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    return 0;
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT elapse_ms, TIMERPROC timer_proc)
{
    if (!find_window(window))
        return 0;
    // A request for 3 ms is raised to 10 ms and stored as 10000 microseconds.
    int64_t period = (int64_t)std::max(elapse_ms, USER_TIMER_MINIMUM) * 1000;
    int64_t due = now_us() + period;
    for (TimerRecord& t : timers) {
        // Setting a timer that exists restarts it with the new period and procedure instead of
        // adding a second one.
        if (t.window == window && t.id == id) {
            t.period_us = period;
            t.proc = timer_proc;
            t.due_us = due;
            return 1;
        }
    }
    timers.push_back(TimerRecord{window, id, period, timer_proc, due});
    return 1;
}

BOOL KillTimer(HWND window, uintptr_t id)
{
    auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerRecord& t) {
        return t.window == window && t.id == id;
    });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL)
{
    WindowRecord* w = find_window(window);
    if (!w)
        return FALSE;
    if (rect)
        add_to_update(*w, *rect);
    else
        invalidate_all(*w);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    WindowRecord* w = find_window(window);
    if (!w) {
        paint->hdc = nullptr;
        return nullptr;
    }
    paint->hdc = &w->dc;
    paint->fErase = FALSE;
    paint->rcPaint = w->invalid ? w->update : RECT{0, 0, 0, 0};
    // Cleared when painting starts, not when it ends, so an area invalidated during the paint
    // leads to another WM_PAINT.
    w->invalid = false;
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    *rect = RECT{0, 0, 0, 0};
    if (window == 0)
        return FALSE;
    Display* display = x_display();
    if (!display)
        return FALSE;
    // The size is asked of the server, not taken from a record, so this costs a round trip.
    XWindowAttributes attributes;
    x_trap_errors_begin(display);
    Status ok = XGetWindowAttributes(display, (Window)window, &attributes);
    if (x_trap_errors_end(display) != 0 || !ok) {
        if (x_connection_lost())
            connection_lost();
        return FALSE;
    }
    rect->right = attributes.width;
    rect->bottom = attributes.height;
    return TRUE;
}

bool close_window_connection()
{
    // Records keep the Display pointer and server resources, so the connection must outlast the
    // last of them.
    if (!windows.empty())
        return false;
    x_close_connection();
    return true;
}
