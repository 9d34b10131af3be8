// The prepared-image record: allocation, refusal of impossible sizes, release.
#include <gtest/gtest.h>

#include <climits>

#include "colour/colour_space_image.h"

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
