// Fitting the source image to the screen: zoom, aspect, crop, padding and
// centring, with widths kept to multiples of 4 where the image is not scaled.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "image/image_source.h"
#include "settings/settings.h"

namespace {

// One row of the table below. When unchanged is set the test stops after comparing pointers, so
// the fields after it are left at 0 in those rows.
struct FitCase {
    const char* name;
    int iw, ih, depth;  // the image
    int w, h;           // the mode
    // With square set, the mode shrinks to its shorter side before anything else is worked out:
    // 1024 x 768 is treated as 768 x 768.
    bool zoom, aspect, expand, square;
    bool unchanged;     // the very same bitmap is kept
    // Unscaled widths round up to a multiple of 4, so 630 becomes 632 and a single column becomes
    // 4. An area narrower than 4 pixels keeps its own width, as the TinyArea rows show.
    int rw, rh;         // size of the result
    // When the result fills the screen the image is centred, with x taken down to a multiple of 4:
    // (810 - 644) / 2 is 83, which becomes 80. y is not rounded.
    int x, y, cw, ch;   // where the image (or its crop) lands, and how big
    // A crop is taken from the middle of the image. For 1600 x 1200 cut to 768 x 768 the corner is
    // (1600 - 768) / 2 = 416 and (1200 - 768) / 2 = 216. Zoomed rows leave both at 0.
    int sx, sy;         // the source corner of an unscaled copy
};

// Every pixel of the source differs from the fill colour (0).
uint32_t source_pixel(int x, int y, int iw, int depth)
{
    // The remainder runs from 0 to 254, and adding 1 keeps it clear of the fill index 0: x = 254
    // in the top row gives 255, and x = 255 starts again at 1.
    if (depth == 8)
        return (uint32_t)((x + 3 * y) % 255 + 1);
    // Values run from 0x400000 to 0x7FFFFE, so they fit in 24 bits and can't be 0. They repeat
    // only after 4194303 pixels, more than the 1920000 of the largest source here, so a copy that
    // is off by one pixel shows up.
    return (uint32_t)(0x400000 + (y * iw + x) % 0x3FFFFF);
}

BITMAP* make_source(int iw, int ih, int depth)
{
    BITMAP* b = create_bitmap_ex(depth, iw, ih);
    for (int y = 0; y < ih; y++)
        for (int x = 0; x < iw; x++)
            putpixel(b, x, y, (int)source_pixel(x, y, iw, depth));
    return b;
}

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FitImage : public ::testing::TestWithParam<FitCase> {
protected:
    Settings settings;
    SourceImage source = {};

    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    // Starts from the defaults, so settings that a test does not touch still have defined values.
    void SetUp() override { assign_settings(&settings, &default_settings); }
    void TearDown() override
    {
        // fit_image may have put another bitmap in source, so what gets freed is whatever the
        // pointer holds now, not the one the test created.
        destroy_bitmap(source.source_image);
        source.source_image = nullptr;
    }
};

TEST_P(FitImage, PlacesTheImageAsExpected)
{
    const FitCase& c = GetParam();
    // A switch that is on is stored as -1, not 1.
    settings.ZoomImageToScreen = c.zoom ? -1 : 0;
    settings.MaintainAspectWhenZooming = c.aspect ? -1 : 0;
    settings.ExpandPlasmaToFillScreen = c.expand ? -1 : 0;
    settings.ConfineEverythingToSquare = c.square ? -1 : 0;
    source.source_image = make_source(c.iw, c.ih, c.depth);
    // Kept for comparing addresses only. The bitmap may be gone once fit_image returns, so don't
    // read through this pointer afterwards.
    BITMAP* original = source.source_image;

    ASSERT_TRUE(fit_image(&source, &settings, c.w, c.h));
    ASSERT_NE(source.source_image, nullptr);
    if (c.unchanged) {
        EXPECT_EQ(source.source_image, original);
        return;
    }
    // The size must be right before the loops run, since they visit rw by rh pixels and getpixel
    // returns -1 beyond the edge.
    ASSERT_EQ(source.source_image->w, c.rw);
    ASSERT_EQ(source.source_image->h, c.rh);
    ASSERT_EQ(bitmap_color_depth(source.source_image), c.depth);

    // Mismatches are counted so that one misplaced image gives one failure, not hundreds of
    // thousands.
    long wrong = 0;
    for (int y = 0; y < c.rh; y++)
        for (int x = 0; x < c.rw; x++) {
            uint32_t got = (uint32_t)getpixel(source.source_image, x, y);
            bool inside = x >= c.x && x < c.x + c.cw && y >= c.y && y < c.y + c.ch;
            if (!c.zoom) {
                // Maps a result pixel back to its source pixel. In LargerCentreCrop, pixel (10,
                // 20) comes from (400 + 10, 300 + 20) = (410, 320).
                int ix = c.sx + x - c.x, iy = c.sy + y - c.y;
                // The rectangle can be wider than the image. With 630 rounded up to 632, columns
                // 630 and 631 lie inside it but past the image, and must hold fill.
                bool from_image = inside && ix < c.iw && iy < c.ih;
                wrong += got != (from_image ? source_pixel(ix, iy, c.iw, c.depth) : 0u);
            } else {
                // Scaled: the image covers exactly its rectangle, the rest is fill.
                wrong += inside ? got == 0 : got != 0;
            }
        }
    EXPECT_EQ(wrong, 0);
    if (c.zoom) {
        // The loop accepts any colour but fill inside the rectangle, so this pins the top left
        // corner to the image's own first pixel.
        EXPECT_EQ((uint32_t)getpixel(source.source_image, c.x, c.y), source_pixel(0, 0, c.iw, c.depth));
    }
}

// Expected figures worked out by hand from the fitting rules.
const FitCase CASES[] = {
    // name                    iw    ih  bpp  w     h     zoom   aspect expand square unch   rw    rh    x   y   cw    ch    sx   sy
    {"ExactSizeOddWidth",      630,  400, 32, 630,  400,  true,  true,  true,  false, true,  0,    0,    0,  0,  0,    0,    0,   0},
    {"NarrowOddWidthCropPad",  630,  400, 32, 800,  600,  false, false, false, false, false, 632,  400,  0,  0,  632,  400,  0,   0},
    {"OddWidthExpanded",       630,  400, 32, 800,  600,  false, false, true,  false, false, 800,  600,  84, 100, 632, 400,  0,   0},
    {"LargerCentreCrop",       1600, 1200, 32, 800, 600,  false, false, false, false, false, 800,  600,  0,  0,  800,  600,  400, 300},
    {"FitsUnchanged",          640,  480, 32, 800,  600,  false, false, false, false, true,  0,    0,    0,  0,  0,    0,    0,   0},
    {"FitsExpandedCentred",    640,  480, 32, 800,  600,  false, false, true,  false, false, 800,  600,  80, 60, 640,  480,  0,   0},
    {"ExpandedXDownTo4",       644,  480, 32, 810,  600,  false, false, true,  false, false, 810,  600,  80, 60, 644,  480,  0,   0},
    {"TallerCropsHeightOnly",  640,  700, 24, 800,  600,  false, false, false, false, false, 640,  600,  0,  0,  640,  600,  0,   50},
    {"PaletteImageCrop",       630,  400, 8,  800,  600,  false, false, false, false, false, 632,  400,  0,  0,  632,  400,  0,   0},
    {"ZoomAspectDoubles",      640,  480, 32, 1280, 1024, true,  true,  false, false, false, 1280, 960,  0,  0,  1280, 960,  0,   0},
    {"ZoomAspectExpanded",     640,  480, 32, 1280, 1024, true,  true,  true,  false, false, 1280, 1024, 0,  32, 1280, 960,  0,   0},
    {"ZoomAspectWidthBackBy4", 633,  400, 32, 802,  600,  true,  true,  false, false, false, 800,  507,  0,  0,  800,  507,  0,   0},
    {"ZoomStretchesExactly",   630,  400, 32, 801,  601,  true,  false, false, false, false, 801,  601,  0,  0,  801,  601,  0,   0},
    {"SquareCrop",             1600, 1200, 32, 1024, 768, false, false, false, true,  false, 768,  768,  0,  0,  768,  768,  416, 216},
    {"SquareZoomAspect",       640,  480, 32, 1024, 768,  true,  true,  false, true,  false, 768,  576,  0,  0,  768,  576,  0,   0},
    {"SquareZoomExpanded",     640,  480, 32, 1024, 768,  true,  true,  true,  true,  false, 768,  768,  0,  96, 768,  576,  0,   0},
    {"TinyAreaCrop",           100,  50,  32, 3,    2,    false, false, false, false, false, 3,    2,    0,  0,  3,    2,    48,  24},
    {"TinyAreaExpanded",       100,  50,  32, 3,    2,    false, false, true,  false, false, 3,    2,    0,  0,  3,    2,    48,  24},
    {"TinyAreaZoomAspect",     100,  50,  32, 2,    2,    true,  true,  false, false, false, 2,    1,    0,  0,  2,    1,    0,   0},
    {"TinyAreaZoomThinImage",  1,    1000, 32, 3,   3,    true,  true,  true,  false, false, 3,    3,    1,  0,  1,    3,    0,   0},
    {"OneColumnImageWideArea", 1,    10,  32, 800,  600,  false, false, false, false, false, 4,    10,   0,  0,  4,    10,   0,   0},
};

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, FitImage, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(FitImageFailure, AreaWithoutPixelsDropsTheImage)
{
    // This test is outside the FitImage fixture, whose suite setup does not run for it, so it
    // installs Allegro itself and also works when run alone.
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    Settings settings;
    assign_settings(&settings, &default_settings);
    SourceImage source = {};
    source.source_image = create_bitmap_ex(32, 64, 64);
    // A width of 0 has to fail and leave the pointer null. That is why nothing is destroyed at the
    // end.
    EXPECT_FALSE(fit_image(&source, &settings, 0, 600));
    EXPECT_EQ(source.source_image, nullptr);
}

}  // namespace
