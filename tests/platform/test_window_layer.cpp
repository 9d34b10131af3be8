// The window-and-message layer against a real X server: paint merging, timers
// that sleep between ticks, the end of a window with its parent, foreign ids.
// GoogleTest first: Xlib's macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <chrono>

#include <X11/Xlib.h>
#include <time.h>

#include <cstdlib>
#include <vector>

#include "platform/window_layer.h"
#include "platform/x_connection.h"
#include "xvfb_server.h"

namespace {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    RECT paint;  // for WM_PAINT: what BeginPaint reported
};

std::vector<Seen> seen;

LRESULT recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Seen s{window, message, wparam, lparam, RECT{0, 0, 0, 0}};
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        s.paint = paint.rcPaint;
        EndPaint(window, &paint);
        seen.push_back(s);
        return 0;
    }
    seen.push_back(s);
    if (message == WM_DESTROY)
        PostQuitMessage(7);
    return DefWindowProcA(window, message, wparam, lparam);
}

const char TEST_CLASS[] = "testclass";
const uintptr_t SENTINEL_TIMER = 99;

int count(UINT message)
{
    int n = 0;
    for (const Seen& s : seen)
        n += s.message == message;
    return n;
}

double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double wall_seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

class WindowLayer : public ::testing::Test {
protected:
    XvfbServer server;
    Display* own = nullptr;  // the test's connection, standing for a host program

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        setenv("DISPLAY", server.display.c_str(), 1);
        own = XOpenDisplay(server.display.c_str());
        ASSERT_NE(own, nullptr);
        WNDCLASSA c{};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = recording_proc;
        c.lpszClassName = TEST_CLASS;
        RegisterClassA(&c);
        seen.clear();
    }

    // The layer is process-wide: leave it empty for the next test in the
    // same process. Closing our connection destroys every host window, and
    // our windows with them.
    void TearDown() override
    {
        if (own)
            XCloseDisplay(own);
        MSG m;
        for (int zeros = 0, guard = 0; zeros < 3 && guard < 100000; guard++) {
            if (GetMessageA(&m, 0, 0, 0))
                DispatchMessageA(&m);
            else
                zeros++;
        }
        EXPECT_TRUE(close_window_connection());
    }

    Window make_parent(int width, int height)
    {
        Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 5, 5, width, height, 0, 0, 0);
        XMapWindow(own, w);
        XSync(own, False);
        return w;
    }

    HWND make_child(Window parent, int width, int height)
    {
        HWND child = CreateWindowExA(0, TEST_CLASS, "", WS_CHILD, 0, 0, width, height, parent,
                                     nullptr, nullptr, nullptr);
        if (child) {
            ShowWindow(child, SW_SHOW);
            UpdateWindow(child);
        }
        return child;
    }

    // Runs the loop until the sentinel timer fires: everything pending before
    // it (posted messages, events, paints) has then been delivered.
    void pump(HWND window, UINT sentinel_ms = 20)
    {
        XSync(x_display(), False);
        SetTimer(window, SENTINEL_TIMER, sentinel_ms, nullptr);
        MSG m;
        while (GetMessageA(&m, 0, 0, 0)) {
            if (m.message == WM_TIMER && m.wParam == SENTINEL_TIMER) {
                KillTimer(window, SENTINEL_TIMER);
                return;
            }
            DispatchMessageA(&m);
        }
    }
};

TEST_F(WindowLayer, ChildIsCreatedWithMessagesInWindowsOrder)
{
    Window parent = make_parent(301, 173);
    HWND child = make_child(parent, 301, 173);
    ASSERT_NE(child, 0u);
    // WM_CREATE during creation, then the synchronous paint of UpdateWindow.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_CREATE);
    EXPECT_EQ(seen[1].message, WM_PAINT);
    EXPECT_EQ(seen[1].paint.right, 301);
    EXPECT_EQ(seen[1].paint.bottom, 173);

    Window root, parent_of_child, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(own, parent, &root, &parent_of_child, &children, &n));
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(children[0], (Window)child);
    XFree(children);

    RECT r;
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 301);
    EXPECT_EQ(r.bottom, 173);
}

TEST_F(WindowLayer, PendingInvalidationsMergeIntoOnePaint)
{
    struct Case {
        const char* name;
        std::vector<RECT> rects;  // {-1,...} stands for the whole client area
        int paints;
        RECT expected;
    };
    const RECT WHOLE{-1, -1, -1, -1};
    const std::vector<Case> cases = {
        {"many whole-area invalidations", std::vector<RECT>(50, WHOLE), 1, {0, 0, 120, 90}},
        {"scattered rectangles give their bounding box",
         {{10, 10, 20, 20}, {50, 5, 60, 15}, {30, 70, 40, 80}},
         1,
         {10, 5, 60, 80}},
        {"clipped to the client area", {{100, 80, 500, 500}}, 1, {100, 80, 120, 90}},
        {"outside the client area: nothing", {{200, 200, 300, 300}}, 0, {0, 0, 0, 0}},
        {"empty rectangle: nothing", {{10, 10, 10, 20}}, 0, {0, 0, 0, 0}},
    };

    Window parent = make_parent(120, 90);
    HWND child = make_child(parent, 120, 90);
    ASSERT_NE(child, 0u);
    pump(child);  // the paints of creation and exposure

    for (const Case& c : cases) {
        seen.clear();
        for (const RECT& r : c.rects)
            InvalidateRect(child, r.left == -1 ? nullptr : &r, FALSE);
        pump(child);
        EXPECT_EQ(count(WM_PAINT), c.paints) << c.name;
        if (c.paints == 1) {
            const RECT& p = seen[0].paint;
            EXPECT_EQ(p.left, c.expected.left) << c.name;
            EXPECT_EQ(p.top, c.expected.top) << c.name;
            EXPECT_EQ(p.right, c.expected.right) << c.name;
            EXPECT_EQ(p.bottom, c.expected.bottom) << c.name;
        }
    }
}

TEST_F(WindowLayer, PostedMessagesComeBeforePaintsAndPaintsBeforeTimers)
{
    Window parent = make_parent(40, 30);
    HWND child = make_child(parent, 40, 30);
    ASSERT_NE(child, 0u);
    pump(child);

    // A timer that is already due still waits for the paint.
    SetTimer(child, 5, 10, nullptr);
    struct timespec pause = {0, 30 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    InvalidateRect(child, nullptr, FALSE);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessageA(&m);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 5u);
    KillTimer(child, 5);

    // The quit message overtakes a pending paint.
    InvalidateRect(child, nullptr, FALSE);
    PostQuitMessage(3);
    EXPECT_EQ(GetMessageA(&m, 0, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowLayer, TimerKeepsItsPeriodAndTheLoopSleeps)
{
    Window parent = make_parent(40, 30);
    HWND child = make_child(parent, 40, 30);
    ASSERT_NE(child, 0u);
    pump(child);

    const int TICKS = 40;
    const double PERIOD = 0.015;
    SetTimer(child, 1, 15, nullptr);
    double wall_start = wall_seconds();
    double cpu_start = cpu_seconds();
    int ticks = 0;
    MSG m;
    while (ticks < TICKS && GetMessageA(&m, 0, 0, 0)) {
        if (m.message == WM_TIMER && m.wParam == 1)
            ticks++;
        DispatchMessageA(&m);
    }
    double wall = wall_seconds() - wall_start;
    double cpu = cpu_seconds() - cpu_start;

    // A timer never fires early, so 40 ticks take at least 40 periods
    // (less a little for the clock's granularity)...
    EXPECT_GE(wall, TICKS * PERIOD * 0.97);
    // ...and waiting for them costs next to no processor time: a polling
    // loop would burn the whole interval.
    EXPECT_LT(cpu, wall * 0.2) << "cpu " << cpu << " s over " << wall << " s";

    // Once killed, the timer is silent: the next timer message is another one.
    EXPECT_TRUE(KillTimer(child, 1));
    EXPECT_FALSE(KillTimer(child, 1));
    seen.clear();
    pump(child, 100);
    for (const Seen& s : seen)
        EXPECT_NE(s.message, WM_TIMER);
}

TEST_F(WindowLayer, DestroyingTheParentEndsTheLoop)
{
    Window parent = make_parent(64, 48);
    HWND child = make_child(parent, 64, 48);
    ASSERT_NE(child, 0u);
    SetTimer(child, 1, 15, nullptr);
    pump(child);

    XDestroyWindow(own, parent);
    XSync(own, False);
    MSG m;
    int guard = 0;
    while (GetMessageA(&m, 0, 0, 0) && guard++ < 10000)
        DispatchMessageA(&m);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(count(WM_DESTROY), 1);
    // The window and its timers are gone with it.
    EXPECT_FALSE(KillTimer(child, 1));
    EXPECT_FALSE(InvalidateRect(child, nullptr, FALSE));
    // Nothing can ever arrive now: the loop ends rather than waiting forever.
    EXPECT_EQ(GetMessageA(&m, 0, 0, 0), 0);
}

TEST_F(WindowLayer, ForeignIdsThatAreNoWindowsFailCleanly)
{
    Window parent = make_parent(50, 40);
    Window input_only = XCreateWindow(own, DefaultRootWindow(own), 0, 0, 10, 10, 0, 0, InputOnly,
                                      CopyFromParent, 0, nullptr);
    Window destroyed = make_parent(10, 10);
    XDestroyWindow(own, destroyed);
    XSync(own, False);

    struct Case {
        const char* name;
        HWND parent;
        const char* class_name;
        DWORD style;
        bool rect_ok;
        bool created;
    };
    const Case cases[] = {
        {"a live window", parent, TEST_CLASS, WS_CHILD, true, true},
        {"null parent", 0, TEST_CLASS, WS_CHILD, false, false},
        {"destroyed window", destroyed, TEST_CLASS, WS_CHILD, false, false},
        {"id that never was", 0x7FFFFF0, TEST_CLASS, WS_CHILD, false, false},
        {"input-only parent", input_only, TEST_CLASS, WS_CHILD, true, false},
        {"unknown class", parent, "nosuchclass", WS_CHILD, true, false},
        {"not a child window", parent, TEST_CLASS, 0, true, false},
    };
    for (const Case& c : cases) {
        RECT r{1, 2, 3, 4};
        EXPECT_EQ(GetClientRect(c.parent, &r) != 0, c.rect_ok) << c.name;
        if (!c.rect_ok) {
            EXPECT_EQ(r.right, 0) << c.name;
            EXPECT_EQ(r.bottom, 0) << c.name;
        }
        HWND child = CreateWindowExA(0, c.class_name, "", c.style, 0, 0, 20, 20, c.parent,
                                     nullptr, nullptr, nullptr);
        EXPECT_EQ(child != 0, c.created) << c.name;
    }
    // The layer is still usable after all those errors.
    EXPECT_NE(make_child(parent, 50, 40), 0u);
}

TEST_F(WindowLayer, AdoptedWindowHearsOfSizeChangesAndItsEnd)
{
    Window host = make_parent(100, 80);
    HWND adopted = adopt_window(host, TEST_CLASS);
    ASSERT_EQ(adopted, (HWND)host);
    EXPECT_EQ(adopt_window(host, TEST_CLASS), 0u);  // once is enough
    EXPECT_EQ(count(WM_CREATE), 1);
    pump(adopted);
    seen.clear();

    XResizeWindow(own, host, 120, 90);
    XSync(own, False);
    pump(adopted);
    ASSERT_EQ(count(WM_SIZE), 1);
    for (const Seen& s : seen) {
        if (s.message == WM_SIZE) {
            EXPECT_EQ(LOWORD(s.lparam), 120);
            EXPECT_EQ(HIWORD(s.lparam), 90);
        }
    }
    // The class redraws on resizing: a paint of the whole new area follows.
    ASSERT_GE(count(WM_PAINT), 1);
    EXPECT_EQ(seen.back().message, WM_PAINT);
    EXPECT_EQ(seen.back().paint.right, 120);
    EXPECT_EQ(seen.back().paint.bottom, 90);

    XDestroyWindow(own, host);
    XSync(own, False);
    // A timer keeps the loop awake, so that a late end cannot hang the test.
    SetTimer(adopted, SENTINEL_TIMER, 50, nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG m;
    while (GetMessageA(&m, 0, 0, 0) && std::chrono::steady_clock::now() < deadline)
        DispatchMessageA(&m);
    EXPECT_EQ(count(WM_DESTROY), 1);
}

TEST_F(WindowLayer, LostConnectionDestroysTheWindowsInsteadOfCrashing)
{
    Window parent = make_parent(64, 48);
    HWND child = make_child(parent, 64, 48);
    ASSERT_NE(child, 0u);
    SetTimer(child, 1, 15, nullptr);
    pump(child);

    // Our own connection must not be the one that notices the server die;
    // its windows stay when it closes.
    XSetCloseDownMode(own, RetainPermanent);
    XCloseDisplay(own);
    own = nullptr;
    server.process.stop();

    MSG m;
    int guard = 0;
    while (GetMessageA(&m, 0, 0, 0) && guard++ < 10000)
        DispatchMessageA(&m);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(count(WM_DESTROY), 1);
    EXPECT_TRUE(x_connection_lost() == false);  // forgotten, ready for a new one
    RECT r;
    EXPECT_FALSE(GetClientRect(parent, &r));
}

}  // namespace
