// Conversions from RGB into HSV and HLS, and the floating-point HLS used by
// the colour wheel.
#include <gtest/gtest.h>

#include "colour/colour_space.h"

namespace {

struct Case {
    int r, g, b;
    int c0, c1, c2;
};

typedef void (*FromRgb)(uint8_t, uint8_t, uint8_t, int16_t*, uint8_t*, uint8_t*);

void expect_cases(FromRgb convert, const char* name, const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Case& c = cases[i];
        int16_t c0 = -999;
        uint8_t c1 = 77, c2 = 77;
        convert((uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b, &c0, &c1, &c2);
        EXPECT_EQ(c0, c.c0) << name << "(" << c.r << ", " << c.g << ", " << c.b << ") channel 0";
        EXPECT_EQ(c1, c.c1) << name << "(" << c.r << ", " << c.g << ", " << c.b << ") channel 1";
        EXPECT_EQ(c2, c.c2) << name << "(" << c.r << ", " << c.g << ", " << c.b << ") channel 2";
    }
}

TEST(FromRgb, RgbIsCopied)
{
    const Case cases[] = {{200, 100, 50, 200, 100, 50}, {255, 0, 255, 255, 0, 255}, {0, 0, 0, 0, 0, 0}};
    expect_cases(rgb_to_rgb, "rgb_to_rgb", cases, sizeof cases / sizeof cases[0]);
}

TEST(FromRgb, HsvPrimariesSecondariesAndWorkedValues)
{
    const Case cases[] = {
        {255, 0, 0, 0, 255, 255},
        {255, 255, 0, 256, 255, 255},
        {0, 255, 0, 512, 255, 255},
        // 3 x 255.83333 = 767.49999: the decimal constant, not 1535/6, keeps cyan at 767.
        {0, 255, 255, 767, 255, 255},
        {0, 0, 255, 1023, 255, 255},
        // Red is tested first, so magenta is -1 + 6 sixths.
        {255, 0, 255, 1279, 255, 255},
        {255, 0, 1, 1534, 255, 255},
        // h = 1/3, s = 0.75, v = 128/255.
        {128, 64, 32, 85, 191, 128},
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 0, 0, 255},
        {100, 100, 100, 0, 0, 100},
    };
    expect_cases(rgb_to_hsv, "rgb_to_hsv", cases, sizeof cases / sizeof cases[0]);
}

TEST(FromRgb, HlsWorkedValues)
{
    const Case cases[] = {
        {255, 0, 0, 0, 128, 255},
        {0, 0, 255, 1023, 128, 255},
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 0, 255, 0},
        {128, 128, 128, 0, 128, 0},
        // Dark: s = delta / sum = 1/3.
        {64, 32, 32, 0, 48, 85},
        // Light: s = delta / (2 - sum) = 1.
        {255, 127, 127, 0, 191, 255},
    };
    expect_cases(rgb_to_hls, "rgb_to_hls", cases, sizeof cases / sizeof cases[0]);
}

TEST(FromRgb, FloatHlsSectors)
{
    struct FloatCase {
        float hue, lightness, saturation;
        int r, g, b;
    } cases[] = {
        {0, 0.5f, 1, 255, 0, 0},
        // p = -1.5 + 6 = 4.5: red is halfway up from lo = 0.5 to hi = 255.5.
        {-90, 0.5f, 1, 128, 0, 255},
        {120, 0.5f, 1, 0, 255, 0},
        {420, 0.5f, 1, 255, 255, 0},    // a turn and 60 degrees
        {60, 0.5f, 0.5f, 191, 191, 64},  // max 191.25, min 63.75
        {300, 0.75f, 1, 255, 128, 255},  // light: max 255, min 127.5
        {33, 0.25f, 0, 64, 64, 64},      // grey: 63.75 rounded
        {-720, 1, 0, 255, 255, 255},
    };
    for (const FloatCase& c : cases) {
        int r = -1, g = -1, b = -1;
        hls_to_rgb_float(c.hue, c.lightness, c.saturation, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.hue << " " << c.lightness << " " << c.saturation;
        EXPECT_EQ(g, c.g) << c.hue << " " << c.lightness << " " << c.saturation;
        EXPECT_EQ(b, c.b) << c.hue << " " << c.lightness << " " << c.saturation;
    }
}

TEST(FromRgb, RoundTripThroughFixedPointStaysClose)
{
    // Not exact (8-bit fractions), but every colour comes back within a few
    // steps; a swapped channel or sector would be far off.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                int16_t c0;
                uint8_t c1, c2;
                rgb_to_hsv((uint8_t)r, (uint8_t)g, (uint8_t)b, &c0, &c1, &c2);
                uint32_t hsv = hsv_to_rgb(c0, c1, c2);
                rgb_to_hls((uint8_t)r, (uint8_t)g, (uint8_t)b, &c0, &c1, &c2);
                uint32_t hls = hls_to_rgb(c0, c1, c2);
                for (uint32_t back : {hsv, hls}) {
                    EXPECT_NEAR((int)(back >> 16) & 255, r, 4) << r << " " << g << " " << b;
                    EXPECT_NEAR((int)(back >> 8) & 255, g, 4) << r << " " << g << " " << b;
                    EXPECT_NEAR((int)back & 255, b, 4) << r << " " << g << " " << b;
                }
            }
        }
    }
}

}  // namespace
