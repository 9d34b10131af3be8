// Setting a mode with each buffering scheme on Allegro's X11 full-screen
// driver, which has no triple buffering, no refresh rate and only the screen
// itself as video memory: the schemes fall back as far as they must.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "display/display_state.h"
#include "display/run_control.h"
#include "fullscreen/display_setup.h"
#include "fullscreen/frame_present.h"
#include "fullscreen/fullscreen_target.h"
#include "fullscreen/tick_timers.h"
#include "settings/settings.h"
#include "backends/fullscreen_hooks.h"
#include "run/run_setup.h"
#include "xvfb_server.h"

namespace {

XvfbServer* server = nullptr;

class Buffering : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new XvfbServer(1024, 768, 24);
        ASSERT_TRUE(server->ok());
        setenv("DISPLAY", server->display.c_str(), 1);
        ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0);
        ASSERT_EQ(install_timer(), 0);
    }
    static void TearDownTestSuite()
    {
        allegro_exit();
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        run = create_plasma_run(&default_settings, init_fullscreen_target(&target));
        attach_fullscreen_control(&run->control);
        Settings& s = run->settings;
        s.ImageSource = NoImage;
        s.PaletteSource = SimplePalette;
        s.ImageResSource = CustomResolution;
        s.ImageCustomWidth = 640;
        s.ImageCustomHeight = 480;
        s.ImageCustomBPP = 16;
    }
    void TearDown() override
    {
        detach_fullscreen_control();
        free_plasma_run(run);
    }

    FullScreenTarget target;
    PlasmaRun* run = nullptr;
};

TEST_F(Buffering, EachSchemeFallsBackAsFarAsTheDriverMakesItGo)
{
    struct Case {
        int requested;
        int effective;
    } cases[] = {
        {TripleBuffered, DoubleBuffered},  // no triple buffering, then not two pages
        {PageFlipped, DoubleBuffered},
        {DoubleBuffered, DoubleBuffered},
        {StraightToScreen, StraightToScreen},
        {9, 9},  // unknown: drawn straight into the screen, nothing made
    };
    for (const Case& c : cases) {
        run->display.effective_rendering_type = c.requested;
        int w = 0, h = 0, d = 0;
        RunFailure failure;
        ASSERT_TRUE(choose_and_set_mode(&run->display, &run->control, &run->settings, ScreenMode{640, 480, 16}, &w,
                                        &h, &d, &failure))
            << failure.line;
        EXPECT_EQ(run->display.effective_rendering_type, c.effective) << "requested " << c.requested;
        for (BITMAP* page : run->display.video_pages)
            EXPECT_EQ(page, nullptr) << "requested " << c.requested;
        EXPECT_EQ(run->display.refresh_rate, 60);
        EXPECT_TRUE(run->display.refresh_rate_guessed);
        remove_tick_timers(&run->control);
    }
}

TEST_F(Buffering, DrawTargetOfEachScheme)
{
    struct Case {
        int requested;
        bool memory_bitmap;  // else the screen
    } cases[] = {{TripleBuffered, true}, {DoubleBuffered, true}, {StraightToScreen, false}, {0, false}};
    for (const Case& c : cases) {
        run->settings.RenderingType = c.requested;
        ASSERT_TRUE(setup_display(run, 0, 0)) << "requested " << c.requested;
        ASSERT_NE(run->display.draw_target, nullptr);
        EXPECT_EQ(run->display.draw_target != screen, c.memory_bitmap) << "requested " << c.requested;
        EXPECT_EQ(run->display.draw_target->w, 640);
        EXPECT_EQ(run->display.draw_target->h, 480);
        EXPECT_EQ(bitmap_color_depth(run->display.draw_target), 16);

        // A frame can be begun and presented in the scheme that was set up.
        begin_frame(&run->display, &run->colours);
        clear_to_color(run->display.draw_target, makecol_depth(16, 255, 255, 255));
        present_frame(&run->display, &run->colours);
        EXPECT_EQ(getpixel(screen, 320, 240), makecol_depth(16, 255, 255, 255));

        release_display(run);
        EXPECT_EQ(run->display.draw_target, nullptr);
    }
}

TEST_F(Buffering, CustomModeThatCannotBeSetFailsWithoutTryingOthers)
{
    run->settings.ImageCustomBPP = 12;
    EXPECT_FALSE(setup_display(run, 0, 0));
    EXPECT_EQ(run->failure.kind, RunFailureKind::ModeRefused);
    EXPECT_EQ(run->failure.screen_text, "ERROR! couldn't set the GFX mode we want - 640 x 480 @ 12BPP");
    release_display(run);
    // The error screen waits for input: a pending close request answers it.
    run->control.quit_requested = true;
    EXPECT_TRUE(show_failure_and_wait(&run->control, run->failure));
    // The error screen is the safe windowed mode, not a full-screen one.
    ASSERT_NE(gfx_driver, nullptr);
    EXPECT_EQ(SCREEN_W, 640);
    EXPECT_EQ(SCREEN_H, 480);
    EXPECT_NE(gfx_driver->id, GFX_XWINDOWS_FULLSCREEN);
    run->control.quit_requested = false;
}

}  // namespace
