// Bitmaps on huge pages behave as the library's own: rows one after another,
// drawn into and blitted like any, destroyed by destroy_bitmap.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "display/large_bitmap.h"

namespace {

class LargeBitmap : public ::testing::Test {
protected:
    // SYSTEM_NONE starts the library without a display driver, which is enough for memory bitmaps.
    // It has to run before the first bitmap is created.
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_F(LargeBitmap, DrawsLikeAnOrdinaryBitmapAtEveryDepth)
{
    // Small ones keep the library's block; 1024 x 1024 at 16 bpp and up has 2 MiB.
    for (int depth : {8, 15, 16, 24, 32})
        for (int side : {3, 1024, 1031}) {
            SCOPED_TRACE(::testing::Message() << depth << " bpp, " << side << " x " << side);
            BITMAP* large = create_large_bitmap(depth, side, side);
            BITMAP* plain = create_bitmap_ex(depth, side, side);
            ASSERT_NE(large, nullptr);
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(bitmap_color_depth(large), depth);
            // Rounding up to whole bytes makes 15 bpp take 2 bytes a pixel: (15 + 7) / 8 = 2. At
            // 24 bpp a side of 1031 gives rows of 3093 bytes, so no padding may be added to align
            // them.
            const size_t row = (size_t)side * (size_t)((depth + 7) / 8);
            for (int y = 1; y < side; y++)
                ASSERT_EQ(large->line[y], large->line[y - 1] + row);
            // The three channels vary differently over x and y, so a shifted or swapped row would
            // show up in the comparison.
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++)
                    putpixel(plain, x, y, makecol_depth(depth, x * 7 & 255, y * 3 & 255, (x ^ y) & 255));
            blit(plain, large, 0, 0, 0, 0, side, side);
            // Corners are inclusive in rectfill, so side 3 fills pixels 1 to 2 both ways.
            rectfill(large, side / 2, side / 2, side - 1, side - 1, makecol_depth(depth, 0, 0, 0));
            rectfill(plain, side / 2, side / 2, side - 1, side - 1, makecol_depth(depth, 0, 0, 0));
            // Differences are counted and checked once, as a check for each pixel could print over
            // a million failures.
            int differ = 0;
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++)
                    differ += getpixel(large, x, y) != getpixel(plain, x, y);
            EXPECT_EQ(differ, 0);
            destroy_bitmap(large);
            destroy_bitmap(plain);
        }
}

TEST_F(LargeBitmap, EmptySizesAreTheLibrarysOwn)
{
    // Side 0 has no pixels, yet a bitmap must still come back rather than null.
    for (int side : {0, 1}) {
        BITMAP* bitmap = create_large_bitmap(32, side, side);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->w, side);
        destroy_bitmap(bitmap);
    }
}

}  // namespace
