// The prepared-image record: allocation, refusal of impossible sizes, release.
#include <gtest/gtest.h>

#include <climits>

#include "colour/colour_space_image.h"
#include "settings/settings.h"

namespace {

TEST(ColourSpaceImage, AllocateAndRelease)
{
    ColourSpaceImage image;
    init_colour_space_image(&image);
    EXPECT_FALSE(colour_space_image_valid(&image));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);

    ASSERT_TRUE(allocate_colour_space_image(&image, 3, 2));
    EXPECT_TRUE(colour_space_image_valid(&image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    for (int i = 0; i < 6; i++)
        image.pixels[i] = 0xDEADBEEF;  // every word is usable

    // A second allocation replaces the first.
    ASSERT_TRUE(allocate_colour_space_image(&image, 4, 5));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 5);

    release_colour_space_image(&image);
    EXPECT_FALSE(colour_space_image_valid(&image));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    release_colour_space_image(&image);  // harmless on an empty record
    EXPECT_FALSE(colour_space_image_valid(&image));
}

// HSV and HLS images whose hue the settings leave alone get their words
// again as planes: any 16-bit hue as its parts (the middle channel's weight,
// which is the step within the sector, for HLS 255 less it where the middle
// falls; and twice the sector plus one), and the low half of each word less
// 128 in each byte.
uint16_t parts(int sector, int weight)
{
    return (uint16_t)(((2 * sector + 1) << 8) | weight);
}

TEST(ColourSpaceImage, PlanesOfHueImages)
{
    Settings settings;
    assign_settings(&settings, &default_settings);
    settings.ColorSpaceFlags_HSV[0] = 0;
    settings.ColorSpaceFlags_HLS[0] = 0;
    struct Case {
        int hue;
        uint16_t hsv, hls;
    } cases[] = {
        {0, parts(0, 0), parts(0, 0)},
        {1535, parts(5, 255), parts(5, 0)},    // sector 5 falls
        {1536, parts(0, 0), parts(0, 0)},      // a whole turn
        {-1, parts(5, 255), parts(5, 0)},      // 1535
        {-768, parts(3, 0), parts(3, 255)},    // 768
        {32767, parts(1, 255), parts(1, 0)},   // 32767 - 21 x 1536 = 511
        {-32768, parts(4, 0), parts(4, 0)},    // -32768 + 22 x 1536 = 1024
        {300, parts(1, 44), parts(1, 211)},
        {700, parts(2, 188), parts(2, 188)},   // sector 2 rises
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    ColourSpaceImage image;
    init_colour_space_image(&image);
    ASSERT_TRUE(allocate_colour_space_image(&image, n, 1));
    for (int i = 0; i < n; i++)
        image.pixels[i] = ((uint32_t)(uint16_t)cases[i].hue << 16) | (uint32_t)(0xA50F + i);
    for (int space : {ColourSpaceHSV, ColourSpaceHLS}) {
        add_image_planes(&image, &settings, space);
        ASSERT_NE(image.hue_parts, nullptr);
        ASSERT_NE(image.channels12, nullptr);
        EXPECT_EQ(image.planes_space, space);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(image.hue_parts[i], space == ColourSpaceHSV ? cases[i].hsv : cases[i].hls)
                << "hue " << cases[i].hue << ", space " << space;
            EXPECT_EQ(image.channels12[i], (0xA50F + i) ^ 0x8080);
        }
    }
    // None where the hue is modulated, nor for RGB words, which hold no hue;
    // new words drop the planes of the old ones.
    settings.ColorSpaceFlags_HSV[0] = -1;
    add_image_planes(&image, &settings, ColourSpaceHSV);
    EXPECT_EQ(image.hue_parts, nullptr);
    EXPECT_EQ(image.channels12, nullptr);
    add_image_planes(&image, &settings, ColourSpaceRGB);
    EXPECT_EQ(image.hue_parts, nullptr);
    EXPECT_EQ(image.channels12, nullptr);
    add_image_planes(&image, &settings, ColourSpaceHLS);
    ASSERT_TRUE(allocate_colour_space_image(&image, 2, 2));
    EXPECT_EQ(image.hue_parts, nullptr);
    EXPECT_EQ(image.channels12, nullptr);
    release_colour_space_image(&image);
}

TEST(ColourSpaceImage, ImpossibleSizesLeaveTheRecordInvalid)
{
    struct Case {
        int width, height;
    } cases[] = {
        {INT_MAX, INT_MAX},  // the word count overflows an int
        {65536, 65536},      // 2^32 words: wraps to 0 in 32-bit arithmetic
        {32768, 16384},      // 2^29 words: the byte count is just past INT_MAX
        {-1, 10},
        {10, -1},
        {INT_MIN, INT_MIN},  // product is positive, sizes are not
    };
    for (const Case& c : cases) {
        ColourSpaceImage image;
        init_colour_space_image(&image);
        ASSERT_TRUE(allocate_colour_space_image(&image, 5, 6));
        EXPECT_FALSE(allocate_colour_space_image(&image, c.width, c.height)) << c.width << " x " << c.height;
        EXPECT_FALSE(colour_space_image_valid(&image)) << c.width << " x " << c.height;
        EXPECT_EQ(image.width, 5) << "size unchanged on failure";
        EXPECT_EQ(image.height, 6) << "size unchanged on failure";
        release_colour_space_image(&image);
    }
}

}  // namespace
