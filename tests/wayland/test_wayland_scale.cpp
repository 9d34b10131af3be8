// A surface's buffer size: the output's own pixels where the scale is
// fractional, mapped by a viewport; the integer scale where that is exact.
#include <gtest/gtest.h>

#include "wayland/wayland_scale.h"

namespace {

struct Case {
    const char* name;
    SurfaceScaleInput in;
    SurfacePixels want;
};

// wl_output transforms: normal, a quarter turn, a half turn, flipped and turned a quarter.
const int32_t NORMAL = 0, TURN_90 = 1, TURN_180 = 2, FLIPPED_270 = 7;

}  // namespace

TEST(WaylandScale, BufferSizeAndViewport)
{
    // Fields: logical w, h; integer scale; viewporter; preferred scale (120ths);
    // covers its output; mode w, h; transform.
    const Case cases[] = {
        // sway reports 1.5 as 2: the mode's pixels, not twice the logical size.
        {"1.5 reported as 2", {1280, 720, 2, true, 0, true, 1920, 1080, NORMAL}, {1920, 1080, 1, true}},
        {"1.25 reported as 2", {1536, 864, 2, true, 0, true, 1920, 1080, NORMAL}, {1920, 1080, 1, true}},
        {"integer scale 2 is exact", {1280, 720, 2, true, 0, true, 2560, 1440, NORMAL}, {2560, 1440, 2, false}},
        {"scale 1", {800, 600, 1, true, 0, true, 800, 600, NORMAL}, {800, 600, 1, false}},
        {"turned a quarter", {720, 1280, 2, true, 0, true, 1920, 1080, TURN_90}, {1080, 1920, 1, true}},
        {"flipped and turned", {720, 1280, 2, true, 0, true, 1920, 1080, FLIPPED_270}, {1080, 1920, 1, true}},
        {"turned half", {1280, 720, 2, true, 0, true, 1920, 1080, TURN_180}, {1920, 1080, 1, true}},
        // A window not (yet) full screen, or no viewporter: the integer scale.
        {"not covering its output", {1000, 700, 2, true, 0, false, 1920, 1080, NORMAL}, {2000, 1400, 2, false}},
        {"mode unknown", {1280, 720, 2, true, 0, true, 0, 0, NORMAL}, {2560, 1440, 2, false}},
        {"no viewporter", {1280, 720, 2, false, 180, true, 1920, 1080, NORMAL}, {2560, 1440, 2, false}},
        // The compositor's preferred scale wins, rounded half away from zero.
        {"preferred 1.5", {1280, 720, 2, true, 180, true, 1920, 1080, NORMAL}, {1920, 1080, 1, true}},
        {"preferred 1.5, halves round up", {101, 51, 2, true, 180, false, 0, 0, NORMAL}, {152, 77, 1, true}},
        {"preferred 1.25 on 1366 x 768", {1366, 768, 2, true, 150, true, 0, 0, NORMAL}, {1708, 960, 1, true}},
        {"preferred 1.75", {100, 10, 1, true, 210, false, 0, 0, NORMAL}, {175, 18, 1, true}},
        {"preferred 2 is the integer scale", {1280, 720, 2, true, 240, true, 0, 0, NORMAL}, {2560, 1440, 2, false}},
        {"preferred 1 under integer 2", {640, 480, 2, true, 120, true, 0, 0, NORMAL}, {640, 480, 1, true}},
        // Over a whole output whose mode is known, the mode wins: KWin says 1
        // before it says 1.5, and a scale can miss the mode by a pixel.
        {"KWin's first preferred 1 at 1.5", {1920, 1080, 2, true, 120, true, 2880, 1620, NORMAL},
         {2880, 1620, 1, true}},
        // 1920 x 1200 at 1.75 is 1097 x 686 logical, which 1.75 makes 1920 x 1201.
        {"preferred 1.75 a pixel off the mode", {1097, 686, 2, true, 210, true, 1920, 1200, NORMAL},
         {1920, 1200, 1, true}},
        {"preferred 1.5, not covering its output", {1000, 700, 2, true, 180, false, 1920, 1080, NORMAL},
         {1500, 1050, 1, true}},
        {"no size yet", {0, 0, 2, true, 180, true, 1920, 1080, NORMAL}, {0, 0, 2, false}},
    };
    for (const Case& c : cases) {
        SurfacePixels got = choose_surface_pixels(c.in);
        EXPECT_EQ(got.width, c.want.width) << c.name;
        EXPECT_EQ(got.height, c.want.height) << c.name;
        EXPECT_EQ(got.buffer_scale, c.want.buffer_scale) << c.name;
        EXPECT_EQ(got.viewport, c.want.viewport) << c.name;
    }
}
