// The dialog's preview as a Wayland client on a headless sway: frames on
// the compositor's frame clock, and the built-in pattern standing in for
// the desktop, which a Wayland client cannot read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sway_session.h"

namespace {

// No title bar or border: the window's area is the output's, less the margin.
const char OUTPUT[] = "default_border none\noutput HEADLESS-1 resolution 640x480 position 0 0\n";

TEST(DialogPreviewWayland, DrawsFramesWithTheDesktopStandIn)
{
    // The frame is the largest rectangle of the screen's aspect in whatever
    // area the compositor gives, to the nearest pixel: here 640 x 480, a
    // width that is a multiple of 4, and 601 x 451, one that is not.
    for (const char* margin : {"0", "39"}) {
        SCOPED_TRACE(std::string("margin ") + margin);
        SwaySession sway(OUTPUT);
        if (!sway.ok())
            GTEST_SKIP() << sway.skip_reason;
        ASSERT_TRUE(sway.started()) << "compositor did not start";
        std::string program = sway.install(LV_PREVIEW_WINDOW_EXE);
        TestProcess p;
        sway.start_logged(p, {program, "3", margin}, "preview.log", true, {"GDK_BACKEND=wayland"});
        sleep_seconds(2);
        Capture shown = sway.screenshot("HEADLESS-1");
        ASSERT_TRUE(p.wait_for_exit(20.0));
        EXPECT_EQ(p.status, 0);
        std::string log = sway.read("preview.log");

        long draws = 0;
        int width = 0, height = 0, area_width = 0, area_height = 0;
        double aspect = 0;
        size_t at = log.find("draws ");
        ASSERT_NE(at, std::string::npos) << log;
        ASSERT_EQ(sscanf(log.c_str() + at, "draws %ld\ntext ''\nframe %dx%d\narea %dx%d\naspect %lf", &draws, &width,
                         &height, &area_width, &area_height, &aspect),
                  6)
            << log;
        EXPECT_GE(draws, 10) << log;
        EXPECT_DOUBLE_EQ(aspect, 640.0 / 480.0) << log;
        EXPECT_EQ(area_width, 640 - atoi(margin)) << log;
        EXPECT_EQ(area_height, 480) << log;
        int fit_width = area_width, fit_height = (int)std::lround(area_width / aspect);
        if (fit_height > area_height) {
            fit_height = area_height;
            fit_width = (int)std::lround(area_height * aspect);
        }
        EXPECT_EQ(width, fit_width) << log;
        EXPECT_EQ(height, fit_height) << log;
        EXPECT_NE(log.find("lv_preview_window: the desktop cannot be read"), std::string::npos) << log;
        ASSERT_TRUE(shown.ok());
        EXPECT_GT(shown.distinct_colours(), 200);
    }
}

}  // namespace
