// The dialog's preview as a Wayland client on a headless sway: frames on
// the compositor's frame clock, and the built-in pattern standing in for
// the desktop, which a Wayland client cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sway_session.h"

namespace {

const char OUTPUT[] = "output HEADLESS-1 resolution 640x480 position 0 0\n";

TEST(DialogPreviewWayland, DrawsFramesWithTheDesktopStandIn)
{
    SwaySession sway(OUTPUT);
    if (!sway.ok())
        GTEST_SKIP() << sway.skip_reason;
    ASSERT_TRUE(sway.started()) << "compositor did not start";
    std::string program = sway.install(LV_PREVIEW_WINDOW_EXE);
    TestProcess p;
    sway.start_logged(p, {program, "3"}, "preview.log", true, {"GDK_BACKEND=wayland"});
    sleep_seconds(2);
    Capture shown = sway.screenshot("HEADLESS-1");
    ASSERT_TRUE(p.wait_for_exit(20.0));
    EXPECT_EQ(p.status, 0);
    std::string log = sway.read("preview.log");

    long draws = 0;
    int width = 0, height = 0;
    size_t at = log.find("draws ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(sscanf(log.c_str() + at, "draws %ld\ntext ''\nframe %dx%d", &draws, &width, &height), 3) << log;
    EXPECT_GE(draws, 10) << log;
    // Sway tiles the window over the whole output; the frame keeps the
    // output's 4:3 within it.
    EXPECT_EQ(width * 3, height * 4) << log;
    EXPECT_NE(log.find("lv_preview_window: the desktop cannot be read"), std::string::npos) << log;
    ASSERT_TRUE(shown.ok());
    EXPECT_GT(shown.distinct_colours(), 200);
}

}  // namespace
