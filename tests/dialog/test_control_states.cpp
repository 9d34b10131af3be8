// Which controls the settings enable: a table of settings and the states
// the rules give, written out by hand, without a display.
#include <gtest/gtest.h>

#include "dialog/control_states.h"

namespace {

// The expected states are filled by position and are all true or false, so reordering the members
// of ControlStates would still compile and misplace them; the order listed below has to match the
// header.
struct StatesCase {
    const char* name;
    // Plain numbers, so a row can also hold values beyond the named choices, such as source 0 or
    // colour space 4.
    int image, palette, space, resolution, zoom, aspect, wrap;
    // image file, resolution lists, zoom, aspect, expand, wrap, intensity,
    // palette choice, funky palette, palette file, effect space, RGB, HSV, HLS flags
    ControlStates expected;
};

const StatesCase CASES[] = {
    {"plasma alone, simple palette", 1, 1, 1, 1, 1, 1, 0,
     {false, false, false, false, false, true, true, true, false, false, false, false, false, false}},
    {"plasma alone, funky palette, custom mode", 1, 2, 2, 2, 0, 0, 0,
     {false, true, false, false, false, false, false, true, true, false, false, false, false, false}},
    {"plasma alone, custom palette, wraparound", 1, 3, 3, 1, 1, 1, 1,
     {false, false, false, false, false, false, false, true, false, true, false, false, false, false}},
    {"built-in image, HLS, wraparound", 2, 3, 3, 1, 1, 1, 1,
     {false, false, false, false, false, true, false, false, false, false, true, false, false, true}},
    {"desktop zoomed without aspect", 3, 1, 1, 1, 1, 0, 0,
     {false, false, true, true, false, true, true, false, false, false, true, true, false, false}},
    {"desktop zoomed with aspect", 3, 2, 2, 1, 1, 1, 0,
     {false, false, true, true, true, true, true, false, false, false, true, false, true, false}},
    {"wallpaper not zoomed", 4, 1, 3, 1, 0, 0, 0,
     {false, false, true, false, true, true, true, false, false, false, true, false, false, true}},
    {"image file", 5, 3, 1, 2, 1, 1, 0,
     {true, true, true, true, true, true, true, false, false, false, true, true, false, false}},
    {"source 0 is neither of the first two", 0, 2, 1, 1, 1, 0, 0,
     {false, false, true, true, false, true, true, false, false, false, true, true, false, false}},
    {"source 6, colour space 4, resolution 3", 6, 1, 4, 3, 0, 1, 1,
     {false, false, true, false, true, true, false, false, false, false, true, false, false, false}},
};

TEST(ControlStates, FollowTheSettingsAlone)
{
    for (const StatesCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // Each row starts from the defaults again, so nothing carries over from the row before.
        Settings s = default_settings;
        s.ImageSource = c.image;
        s.PaletteSource = c.palette;
        s.UseColorSpace = c.space;
        s.ImageResSource = c.resolution;
        s.ZoomImageToScreen = c.zoom;
        s.MaintainAspectWhenZooming = c.aspect;
        s.FullIntensityWrap = c.wrap;
        ControlStates got = control_states(s);
        const ControlStates& e = c.expected;
        EXPECT_EQ(got.image_file, e.image_file);
        EXPECT_EQ(got.resolution_lists, e.resolution_lists);
        EXPECT_EQ(got.zoom, e.zoom);
        EXPECT_EQ(got.maintain_aspect, e.maintain_aspect);
        // Off for sources 1 and 2. For the others it is off only when zoom is on without aspect:
        // zoom 1 with aspect 0 expects false, 1 with 1 and 0 with 0 expect true.
        EXPECT_EQ(got.expand_plasma, e.expand_plasma);
        EXPECT_EQ(got.full_intensity_wrap, e.full_intensity_wrap);
        // Needs wrap 0, and with source 1 also palette 1: the built-in image row has wrap 1 and
        // expects false.
        EXPECT_EQ(got.intensity, e.intensity);
        EXPECT_EQ(got.palette_choice, e.palette_choice);
        // Palette 2 counts only with source 1; the source 0 row has palette 2 as well and expects
        // false.
        EXPECT_EQ(got.funky_palette, e.funky_palette);
        EXPECT_EQ(got.palette_file, e.palette_file);
        EXPECT_EQ(got.effect_space, e.effect_space);
        // Spaces 1, 2 and 3 enable the RGB, HSV and HLS flags in turn, but none of them with
        // source 1; space 4 leaves effect_space on and all three groups off.
        EXPECT_EQ(got.rgb_flags, e.rgb_flags);
        EXPECT_EQ(got.hsv_flags, e.hsv_flags);
        EXPECT_EQ(got.hls_flags, e.hls_flags);
    }
}

}  // namespace
