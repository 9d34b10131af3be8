// Allegro's X11 driver after our adjustments: setting a full-screen mode
// (which grabs the keyboard and mouse, maps a window under the pointer and
// warps the pointer) is not reported as a switch away or a mouse movement;
// another window taking the focus and real pointer motion still are.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "fullscreen/allegro_x11.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

XvfbServer* server = nullptr;
std::atomic<int> switches_out{0};

void count_switch_out()
{
    switches_out++;
}

class AllegroX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new XvfbServer(1024, 768, 24);
        ASSERT_TRUE(server->ok());
        setenv("DISPLAY", server->display.c_str(), 1);
        ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0);
        adapt_x11_driver();
        ASSERT_EQ(install_keyboard(), 0);
        ASSERT_EQ(install_timer(), 0);
        ASSERT_NE(install_mouse(), -1);
        set_display_switch_mode(SWITCH_BACKAMNESIA);
        ASSERT_EQ(set_display_switch_callback(SWITCH_OUT, count_switch_out), 0);
    }
    static void TearDownTestSuite()
    {
        allegro_exit();
        delete server;
        server = nullptr;
    }

    // Lets the driver's background thread handle whatever is pending.
    static void settle() { rest(150); }

    static void move_pointer_to(int x, int y)
    {
        Display* d = XOpenDisplay(server->display.c_str());
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
        XSync(d, False);
        XCloseDisplay(d);
    }
};

TEST_F(AllegroX11, SettingModesIsNeitherASwitchNorAMovement)
{
    // Sizes smaller than the screen put the window's centre away from the
    // pointer; the pointer starts in different corners.
    struct Case {
        int w, h, depth;
        int pointer_x, pointer_y;
    } cases[] = {{1024, 768, 32, 0, 0}, {640, 480, 16, 1000, 700}, {320, 240, 8, 3, 760}, {800, 600, 32, 512, 384}};
    for (const Case& c : cases) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        move_pointer_to(c.pointer_x, c.pointer_y);
        settle();
        int dx, dy;
        get_mouse_mickeys(&dx, &dy);
        switches_out = 0;

        set_color_depth(c.depth);
        ASSERT_EQ(change_gfx_mode(GFX_XWINDOWS_FULLSCREEN, c.w, c.h), 0) << allegro_error;
        settle();
        get_mouse_mickeys(&dx, &dy);
        EXPECT_EQ(dx, 0) << c.w << " x " << c.h;
        EXPECT_EQ(dy, 0) << c.w << " x " << c.h;
        EXPECT_EQ(switches_out, 0) << c.w << " x " << c.h;
    }
}

TEST_F(AllegroX11, RealMotionAndFocusLossStillCount)
{
    set_color_depth(32);
    ASSERT_EQ(change_gfx_mode(GFX_XWINDOWS_FULLSCREEN, 640, 480), 0) << allegro_error;
    settle();
    int dx, dy;
    get_mouse_mickeys(&dx, &dy);
    switches_out = 0;

    ASSERT_EQ(run_command({"xdotool", "mousemove_relative", "--", "4", "3"}, server->display), 0);
    settle();
    get_mouse_mickeys(&dx, &dy);
    EXPECT_TRUE(dx != 0 || dy != 0);
    EXPECT_EQ(switches_out, 0);

    Display* d = XOpenDisplay(server->display.c_str());
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 50, 50, 0, 0, 0);
    XMapRaised(d, w);
    XSync(d, False);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    settle();
    EXPECT_GE(switches_out, 1);
    XCloseDisplay(d);
}

}  // namespace
