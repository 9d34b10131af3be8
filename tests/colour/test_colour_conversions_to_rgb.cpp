// Fixed-point conversions to packed RGB: worked values, hue wrap, greys,
// and that no hue or channel combination leaves 0 ... 255.
#include <gtest/gtest.h>

#include <algorithm>

#include "colour/colour_space.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb unpack(uint32_t packed)
{
    EXPECT_EQ(packed >> 24, 0u) << "bits 31-24 must be zero";
    return {(int)(packed >> 16) & 255, (int)(packed >> 8) & 255, (int)packed & 255};
}

struct Case {
    int c0, c1, c2;
    Rgb expected;
};

void expect_cases(uint32_t (*convert)(int16_t, uint8_t, uint8_t), const char* name, const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Case& c = cases[i];
        Rgb got = unpack(convert((int16_t)c.c0, (uint8_t)c.c1, (uint8_t)c.c2));
        EXPECT_EQ(got.r, c.expected.r) << name << "(" << c.c0 << ", " << c.c1 << ", " << c.c2 << ") red";
        EXPECT_EQ(got.g, c.expected.g) << name << "(" << c.c0 << ", " << c.c1 << ", " << c.c2 << ") green";
        EXPECT_EQ(got.b, c.expected.b) << name << "(" << c.c0 << ", " << c.c1 << ", " << c.c2 << ") blue";
    }
}

TEST(ToRgb, PackedRgbClampsRedOnly)
{
    const Case cases[] = {
        {300, 10, 20, {255, 10, 20}},  {-5, 10, 20, {0, 10, 20}},    {128, 0, 255, {128, 0, 255}},
        {255, 255, 255, {255, 255, 255}}, {256, 1, 2, {255, 1, 2}},  {-32768, 7, 8, {0, 7, 8}},
        {32767, 0, 0, {255, 0, 0}},
    };
    expect_cases(rgb_to_rgb_packed, "rgb_to_rgb_packed", cases, sizeof cases / sizeof cases[0]);
}

TEST(ToRgb, HsvWorkedValues)
{
    const Case cases[] = {
        // Full saturation at V = 255: K = 254, so the smallest channel is 1.
        {0, 255, 255, {255, 1, 1}},
        {256, 255, 255, {255, 255, 1}},
        {512, 255, 255, {1, 255, 1}},
        {128, 255, 255, {255, 128, 1}},  // X = (128 x 254) >> 8 = 127
        {1535, 255, 255, {255, 1, 2}},   // sector 5, X = 253
        {768, 128, 200, {100, 200, 200}},  // K = 100, m = 100
        {1024 + 64, 200, 100, {41, 22, 100}},  // K = 78, X = 19, m = 22
        // Hue wrap: -1 is 1535, 1536 + 256 is 256, -1536 is 0.
        {-1, 255, 255, {255, 1, 2}},
        {1536 + 256, 255, 255, {255, 255, 1}},
        {-1536, 255, 255, {255, 1, 1}},
        {3071, 255, 255, {255, 1, 2}},
    };
    expect_cases(hsv_to_rgb, "hsv_to_rgb", cases, sizeof cases / sizeof cases[0]);
}

TEST(ToRgb, HlsWorkedValues)
{
    const Case cases[] = {
        {0, 128, 255, {255, 1, 1}},
        // The falling red channel starts at 1 + ((254 x 255) >> 8) = 254.
        {256, 128, 255, {254, 255, 1}},
        {1024, 64, 128, {32, 32, 96}},  // M = 96, m = 32, rising red at f = 0
        {1280 + 128, 200, 100, {221, 179, 199}},  // M = 221, m = 179, down = 179 + 20
        {-1, 128, 255, {255, 1, 1}},  // 1535: the falling blue has reached m
        {1536 + 256, 128, 255, {254, 255, 1}},
    };
    expect_cases(hls_to_rgb, "hls_to_rgb", cases, sizeof cases / sizeof cases[0]);
}

TEST(ToRgb, GreysAndWhiteAtAnyHue)
{
    const int hues[] = {-32768, -1537, -1, 0, 255, 700, 1535, 1536, 3071, 32767};
    for (int h : hues) {
        for (int level : {0, 1, 127, 128, 254, 255}) {
            Rgb hsv = unpack(hsv_to_rgb((int16_t)h, 0, (uint8_t)level));
            EXPECT_TRUE(hsv.r == level && hsv.g == level && hsv.b == level) << "hsv_to_rgb(" << h << ", 0, " << level << ")";
            Rgb hls = unpack(hls_to_rgb((int16_t)h, (uint8_t)level, 0));
            EXPECT_TRUE(hls.r == level && hls.g == level && hls.b == level) << "hls_to_rgb(" << h << ", " << level << ", 0)";
        }
        for (int s : {1, 2, 100, 128, 255}) {
            EXPECT_EQ(hls_to_rgb((int16_t)h, 255, (uint8_t)s), 0xFFFFFFu) << "hls_to_rgb(" << h << ", 255, " << s << ")";
        }
    }
}

// Every hue from one turn below to one turn above the circle, on a grid of
// the other two channels: results stay bytes (a fault shows as a carry into
// the next channel or into bits 31-24), a hue and its turn-shifted copies
// agree, and in HSV the largest channel is V.
TEST(ToRgb, AllHuesStayInRangeAndWrap)
{
    for (int c1 = 0; c1 <= 255; c1 += 5) {
        for (int c2 = 0; c2 <= 255; c2 += 5) {
            for (int h = 0; h < HUE_STEPS; h++) {
                const uint32_t hsv = hsv_to_rgb((int16_t)h, (uint8_t)c1, (uint8_t)c2);
                const uint32_t hls = hls_to_rgb((int16_t)h, (uint8_t)c1, (uint8_t)c2);
                ASSERT_EQ(hsv >> 24, 0u) << h << " " << c1 << " " << c2;
                ASSERT_EQ(hls >> 24, 0u) << h << " " << c1 << " " << c2;
                const Rgb v = unpack(hsv);
                ASSERT_EQ(std::max(v.r, std::max(v.g, v.b)), c2) << "hsv_to_rgb(" << h << ", " << c1 << ", " << c2 << ")";
                for (int shifted : {h - HUE_STEPS, h + HUE_STEPS}) {
                    ASSERT_EQ(hsv_to_rgb((int16_t)shifted, (uint8_t)c1, (uint8_t)c2), hsv) << shifted;
                    ASSERT_EQ(hls_to_rgb((int16_t)shifted, (uint8_t)c1, (uint8_t)c2), hls) << shifted;
                }
            }
        }
    }
}

}  // namespace
