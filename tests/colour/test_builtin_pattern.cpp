// The built-in colour wheel: hue from the angle, saturation from the distance.
#include <gtest/gtest.h>

#include "colour/image_builders.h"
#include "colour_test_support.h"
#include "fullscreen/tick_timers.h"
#include "settings/settings.h"

namespace {

uint32_t word(int c0, int c1, int c2)
{
    return ((uint32_t)(uint16_t)c0 << 16) | ((uint32_t)c1 << 8) | (uint32_t)c2;
}

class BuiltinPattern : public ::testing::Test {
protected:
    Settings settings;
    RunControl run_control;  // the run's, whose input test stops the build

    void SetUp() override
    {
        start_library_without_hardware();
        clear_run_control(&run_control);
        init_colour_space_image(&image);
    }
    void TearDown() override
    {
        release_colour_space_image(&image);
        clear_run_control(&run_control);
    }
    uint32_t at(int x, int y) const { return image.pixels[y * image.width + x]; }

    ColourSpaceImage image;
};

// An 8 x 6 wheel: the centre is (4, 3) and half the height is 3, so the
// saturation there is 1, and 1/8 three pixels away in any direction.
TEST_F(BuiltinPattern, WheelValuesInEachColourSpace)
{
    struct Pixel {
        int x, y;
        uint32_t hsv;  // hue = trunc(angle x 244.30284 + 0.5), S = trunc(b x 255 + 0.5)
    } pixels[] = {
        {4, 3, word(0, 255, 255)},    // centre: angle 0, b = 1
        {7, 3, word(0, 32, 255)},     // right, r = 3: b = 1/8, 32.375
        {0, 3, word(768, 14, 255)},   // left, angle pi: 768.0; r = 4: b = 1 / (7 x 64/27 + 1)
        {4, 0, word(-383, 32, 255)},  // above: -pi/2 gives -383.25, truncated toward zero
        {4, 5, word(384, 83, 255)},   // below, r = 2: b = 27/83, 83.45
        {0, 0, word(-609, 8, 255)},   // top-left corner: atan2(-3, -4) = -2.4981
    };
    settings.UseColorSpace = ColourSpaceHSV;
    settings.ColorSpaceFlags_HSV[0] = 0;  // the hue left alone: planes too
    ASSERT_TRUE(build_builtin_pattern(&image, &settings, 8, 6, stop_on_input(&run_control)));
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 6);
    for (const Pixel& p : pixels)
        EXPECT_EQ(at(p.x, p.y), p.hsv) << "HSV at " << p.x << "," << p.y;
    // The planes beside the words: the hues' parts, channels 1 and 2 less 128.
    ASSERT_NE(image.hue_parts, nullptr);
    ASSERT_NE(image.channels12, nullptr);
    // (twice the sector plus one, then the step: HSV counts it from the sector's start)
    EXPECT_EQ(image.hue_parts[0 * 8 + 4], (9 << 8) | 129);  // -383 + 1536 = 1153: sector 4
    EXPECT_EQ(image.hue_parts[0 * 8 + 0], (7 << 8) | 159);  // 927: sector 3
    EXPECT_EQ(image.hue_parts[3 * 8 + 0], (7 << 8) | 0);    // 768
    EXPECT_EQ(image.channels12[0 * 8 + 4], ((32 << 8) | 255) ^ 0x8080);

    // HLS keeps hue and saturation and fixes the lightness at 128.
    settings.UseColorSpace = ColourSpaceHLS;
    ASSERT_TRUE(build_builtin_pattern(&image, &settings, 8, 6, stop_on_input(&run_control)));
    for (const Pixel& p : pixels) {
        const uint32_t expected = (p.hsv & 0xFFFF0000u) | (128u << 8) | ((p.hsv >> 8) & 255);
        EXPECT_EQ(at(p.x, p.y), expected) << "HLS at " << p.x << "," << p.y;
    }

    // RGB: at the centre pure red; to the right at saturation 1/8,
    // max = 127.5 x 9/8 = 143.4375 and min = 111.5625, each + 0.5 and truncated.
    settings.UseColorSpace = ColourSpaceRGB;
    ASSERT_TRUE(build_builtin_pattern(&image, &settings, 8, 6, stop_on_input(&run_control)));
    EXPECT_EQ(at(4, 3), word(255, 0, 0));
    EXPECT_EQ(at(7, 3), word(143, 112, 112));
    EXPECT_EQ(image.hue_parts, nullptr) << "RGB has no hues";
    EXPECT_EQ(image.channels12, nullptr);

    for (int colour_space : {0, 4}) {
        settings.UseColorSpace = colour_space;
        ASSERT_TRUE(build_builtin_pattern(&image, &settings, 8, 6, stop_on_input(&run_control)));
        for (int i = 0; i < 48; i++)
            ASSERT_EQ(image.pixels[i], 0u) << "colour space " << colour_space;
    }
}

TEST_F(BuiltinPattern, InputStopsBeforeTheNextRow)
{
    settings.UseColorSpace = ColourSpaceHSV;
    for (int still_rows : {0, 2, 6}) {
        clear_run_control(&run_control);
        ScopedMovingMouse mouse(still_rows);
        ASSERT_TRUE(build_builtin_pattern(&image, &settings, 8, 6, stop_on_input(&run_control))) << still_rows;
        // Every converted pixel has value 255; the rows not reached hold 0.
        for (int y = 0; y < 6; y++)
            EXPECT_EQ(at(3, y) & 255, y < still_rows ? 255u : 0u) << "stop after " << still_rows << ", row " << y;
        EXPECT_EQ((bool)run_control.quit_requested, still_rows < 6);
    }
}

TEST_F(BuiltinPattern, ImpossibleSizeFails)
{
    settings.UseColorSpace = ColourSpaceHSV;
    EXPECT_FALSE(build_builtin_pattern(&image, &settings, 65536, 65536, stop_on_input(&run_control)));
    EXPECT_FALSE(colour_space_image_valid(&image));
    EXPECT_FALSE(build_builtin_pattern(&image, &settings, -4, 4, stop_on_input(&run_control)));
    EXPECT_FALSE(colour_space_image_valid(&image));
}

}  // namespace
