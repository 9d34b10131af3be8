// Allegro's background work taken over: no thread of the library's runs the
// X11 input handler any more, input reaches Allegro when the program asks,
// and the library's own manager comes back for a later start.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>

#include "fullscreen/allegro_background.h"
#include "fullscreen/allegro_x11.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

int thread_count()
{
    int n = 0;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = readdir(d))
        n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

TEST(AllegroBackground, InputArrivesOnRequestAndNoThreadIsLeft)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    setenv("DISPLAY", server.display.c_str(), 1);

    int before = thread_count();
    ASSERT_TRUE(take_over_allegro_background());
    ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0);
    EXPECT_EQ(thread_count(), before);
    adapt_x11_driver();
    ASSERT_EQ(install_keyboard(), 0);
    set_color_depth(32);
    // The full-screen grab sends every key to us.
    ASSERT_EQ(change_gfx_mode(GFX_XWINDOWS_FULLSCREEN, 320, 240), 0) << allegro_error;
    run_allegro_background();
    clear_keybuf();

    ASSERT_EQ(run_command({"xdotool", "key", "space"}, server.display), 0);
    sleep_seconds(0.3);
    EXPECT_FALSE(keypressed()) << "something else handled the input";
    run_allegro_background();
    EXPECT_TRUE(keypressed());
    allegro_exit();
    give_back_allegro_background();

    // The library's own manager again: its thread comes with the start.
    ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0);
    EXPECT_EQ(thread_count(), before + 1);
    allegro_exit();
}

}  // namespace
