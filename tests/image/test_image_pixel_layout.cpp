// Setting a graphics mode moves Allegro's channel positions; a source image
// filled before must keep its colours afterwards.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/image_source.h"
#include "settings/settings.h"

namespace {

// A shift is the bit position of a channel's lowest bit, so {0, 8, 16} at 32 bpp puts red in the
// low byte.
struct LayoutCase {
    int depth;
    int before[3];  // red, green, blue shifts when the image was filled
    int after[3];   // ... once the mode is set
};

// Writes the Allegro globals that makecol_depth and getr_depth work from, which imitates a mode
// set without opening a screen. Each depth has its own three, and other depths are left alone.
void set_shifts(int depth, const int s[3])
{
    switch (depth) {
    case 15: _rgb_r_shift_15 = s[0]; _rgb_g_shift_15 = s[1]; _rgb_b_shift_15 = s[2]; break;
    case 16: _rgb_r_shift_16 = s[0]; _rgb_g_shift_16 = s[1]; _rgb_b_shift_16 = s[2]; break;
    case 24: _rgb_r_shift_24 = s[0]; _rgb_g_shift_24 = s[1]; _rgb_b_shift_24 = s[2]; break;
    case 32: _rgb_r_shift_32 = s[0]; _rgb_g_shift_32 = s[1]; _rgb_b_shift_32 = s[2]; break;
    }
}

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.depth << " bpp, red shift " << c.before[0] << " -> " << c.after[0];
}

class PixelLayoutAfterModeSet : public ::testing::TestWithParam<LayoutCase> {
protected:
    Settings settings;
    SourceImage source = {};

    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void SetUp() override
    {
        assign_settings(&settings, &default_settings);
        // The shifts are global to the process. They are saved before a test changes them and put
        // back in TearDown, or the next test would start with this one's layout.
        saved = current_pixel_layout(GetParam().depth);
    }
    void TearDown() override
    {
        int s[3] = {saved.red_shift, saved.green_shift, saved.blue_shift};
        set_shifts(saved.depth, s);
        destroy_bitmap(source.source_image);
        source.source_image = nullptr;
    }
    PixelLayout saved;
};

TEST_P(PixelLayoutAfterModeSet, ColoursSurviveTheFit)
{
    const LayoutCase& c = GetParam();
    const int colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 128, 8}};
    set_shifts(c.depth, c.before);
    source.source_image = create_bitmap_ex(c.depth, 8, 2);
    for (int i = 0; i < 4; i++)
        putpixel(source.source_image, i, 0, makecol_depth(c.depth, colours[i][0], colours[i][1], colours[i][2]));
    // The layout must be recorded while the old shifts are still in force. Taken after the next
    // set_shifts call, it would describe the new positions and hide the need for any conversion.
    source.source_pixel_layout = current_pixel_layout(c.depth);

    set_shifts(c.depth, c.after);
    ASSERT_TRUE(fit_image(&source, &settings, 8, 2));  // same size: only the layout changes
    for (int i = 0; i < 4; i++) {
        int p = getpixel(source.source_image, i, 0);
        // Built under the new shifts, so equal channels mean that the colour survived. Comparing
        // with want and not with the table allows for lost precision: at 15 bpp, 128 is stored as
        // 128 >> 3 = 16 and need not read back as 128.
        int want = makecol_depth(c.depth, colours[i][0], colours[i][1], colours[i][2]);
        EXPECT_EQ(getr_depth(c.depth, p), getr_depth(c.depth, want)) << "colour " << i;
        EXPECT_EQ(getg_depth(c.depth, p), getg_depth(c.depth, want)) << "colour " << i;
        EXPECT_EQ(getb_depth(c.depth, p), getb_depth(c.depth, want)) << "colour " << i;
    }
}

// Every pixel of a bitmap of odd width, with random channels and random bits
// outside them (alpha, and bit 15 at 15 bpp), which stay where they are.
TEST_P(PixelLayoutAfterModeSet, EveryPixelMovesItsChannels)
{
    const LayoutCase& c = GetParam();
    // Channel widths are 5-5-5 at 15 bpp, 5-6-5 at 16 bpp, and 8-8-8 at 24 and 32 bpp.
    const int bits[3] = {c.depth == 24 || c.depth == 32 ? 8 : 5, c.depth == 16 ? 6 : c.depth == 15 ? 5 : 8,
                         c.depth == 24 || c.depth == 32 ? 8 : 5};
    // The mask is the storage of a pixel, not its channels: 15 bpp keeps all 16 bits, so bit 15 is
    // random too, and 32 bpp includes the alpha byte.
    const uint32_t all = c.depth == 24 ? 0xFFFFFF : c.depth == 32 ? 0xFFFFFFFF : 0xFFFF;
    const int w = 37, h = 5;
    set_shifts(c.depth, c.before);
    source.source_image = create_bitmap_ex(c.depth, w, h);
    source.source_pixel_layout = current_pixel_layout(c.depth);
    // A fixed seed per depth gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(c.depth);
    std::vector<uint32_t> before((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            before[(size_t)y * w + x] = (uint32_t)random() & all;
            putpixel(source.source_image, x, y, (int)before[(size_t)y * w + x]);
        }

    set_shifts(c.depth, c.after);
    ASSERT_TRUE(fit_image(&source, &settings, w, h));
    long wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t p = before[(size_t)y * w + x];
            uint32_t want = p;
            // All three channels are cleared before any is written. In a single loop, red moved to
            // bit 16 would be wiped when blue's old place there was cleared. With {0, 8, 16} going
            // to {16, 8, 0}, 0xAA112233 becomes 0xAA332211, its top byte untouched.
            for (int k = 0; k < 3; k++)
                want &= ~(((1u << bits[k]) - 1) << c.before[k]);
            for (int k = 0; k < 3; k++)
                want |= ((p >> c.before[k]) & ((1u << bits[k]) - 1)) << c.after[k];
            wrong += (uint32_t)getpixel(source.source_image, x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

// The layouts measured on X11: blue-high until a mode of the depth is set, red-high after.
const LayoutCase CASES[] = {
    {32, {0, 8, 16}, {16, 8, 0}},
    {24, {0, 8, 16}, {16, 8, 0}},
    {16, {0, 5, 11}, {11, 5, 0}},
    {15, {0, 5, 10}, {10, 5, 0}},
    {32, {16, 8, 0}, {16, 8, 0}},
};

// Both tests run for each layout. The last one has equal shifts before and after, so its pixels
// must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Depths, PixelLayoutAfterModeSet, ::testing::ValuesIn(CASES));

}  // namespace
