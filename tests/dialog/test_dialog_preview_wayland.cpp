// The dialog's preview as a Wayland client on a headless sway and on KWin:
// frames on the compositor's frame clock, the frame the largest rectangle
// of the screen's aspect in its area, and the built-in pattern standing in
// for the desktop, which a Wayland client cannot read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sway_session.h"

namespace {

// No title bar or border: the window's area is the output's, less the margin.
const char OUTPUT[] = "default_border none\noutput HEADLESS-1 resolution 640x480 position 0 0\n";

// What lv_preview_window printed after its run.
struct PreviewReport {
    long draws = 0;
    int width = 0, height = 0, area_width = 0, area_height = 0;
    double aspect = 0;
};

bool read_report(const std::string& log, PreviewReport* r)
{
    size_t at = log.find("draws ");
    return at != std::string::npos &&
           sscanf(log.c_str() + at, "draws %ld\ntext ''\nframe %dx%d\narea %dx%d\naspect %lf", &r->draws, &r->width,
                  &r->height, &r->area_width, &r->area_height, &r->aspect) == 6;
}

// The largest rectangle of the aspect in the area, to the nearest logical
// pixel, in device pixels.
void expect_fitted(const PreviewReport& r, const std::string& log, int scale = 1)
{
    int fit_width = r.area_width, fit_height = (int)std::lround(r.area_width / r.aspect);
    if (fit_height > r.area_height) {
        fit_height = r.area_height;
        fit_width = (int)std::lround(r.area_height * r.aspect);
    }
    EXPECT_EQ(r.width, fit_width * scale) << log;
    EXPECT_EQ(r.height, fit_height * scale) << log;
}

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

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

        PreviewReport r;
        ASSERT_TRUE(read_report(log, &r)) << log;
        EXPECT_GE(r.draws, 10) << log;
        EXPECT_DOUBLE_EQ(r.aspect, 640.0 / 480.0) << log;
        EXPECT_EQ(r.area_width, 640 - atoi(margin)) << log;
        EXPECT_EQ(r.area_height, 480) << log;
        expect_fitted(r, log);
        EXPECT_NE(log.find("lv_preview_window: the desktop cannot be read"), std::string::npos) << log;
        ASSERT_TRUE(shown.ok());
        EXPECT_GT(shown.distinct_colours(), 200);
    }
}

// KWin places the window at the size it asks for, and takes no screenshots:
// the preview's own report tells. The screen's aspect is neither the 16:9
// assumed without a monitor nor the same in both cases; at 1.5 KWin tells
// GTK an output scale of 2, at which it draws for KWin to scale down.
TEST(DialogPreviewWayland, OnKWinDrawsFramesOfTheScreensAspectWithTheDesktopStandIn)
{
    struct Case {
        const char* output;  // logical size and scale
        double aspect;
        int gtk_scale;  // device pixels per logical pixel
    };
    const Case cases[] = {
        {"1280x1024@1", 1280.0 / 1024.0, 1},
        {"1200x900@1.5", 1200.0 / 900.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        SwaySession kwin(c.output, false, Compositor::KWin);
        if (!kwin.ok())
            GTEST_SKIP() << kwin.skip_reason;
        ASSERT_TRUE(kwin.started()) << "compositor did not start: " << kwin.read("compositor.log");
        std::string program = kwin.install(LV_PREVIEW_WINDOW_EXE);
        TestProcess p;
        kwin.start_logged(p, {program, "3"}, "preview.log", true, {"GDK_BACKEND=wayland"});
        ASSERT_TRUE(p.wait_for_exit(20.0));
        EXPECT_EQ(p.status, 0);
        std::string log = kwin.read("preview.log");

        PreviewReport r;
        ASSERT_TRUE(read_report(log, &r)) << log;
        EXPECT_GE(r.draws, 10) << log;
        EXPECT_DOUBLE_EQ(r.aspect, c.aspect) << log;
        EXPECT_GT(r.area_width, 0) << log;
        EXPECT_GT(r.area_height, 0) << log;
        expect_fitted(r, log, c.gtk_scale);
        EXPECT_EQ(count_of(log, "lv_preview_window: the desktop cannot be read; using the built-in pattern\n"), 1)
            << log;
    }
}

}  // namespace
