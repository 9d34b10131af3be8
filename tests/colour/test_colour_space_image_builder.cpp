// Converting bitmaps of every depth into colour-space words, and stopping
// early on input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour/image_builders.h"
#include "colour_test_support.h"
#include "fullscreen/tick_timers.h"
#include "settings/settings.h"

namespace {

// Packs an expected word the way the builder lays it out: channel 0 in bits 31-16, channel 1 in
// bits 15-8, channel 2 in bits 7-0, so word(40, 80, 120) is 0x00285078. Channel 0 may be a hue
// above 255. Channels 1 and 2 are not masked and must be 0 ... 255, or they would carry into the
// field above.
uint32_t word(int c0, int c1, int c2)
{
    // The cast to 16 bits comes first so that a negative channel 0 keeps only its low half and no
    // sign bits are shifted about.
    return ((uint32_t)(uint16_t)c0 << 16) | ((uint32_t)c1 << 8) | (uint32_t)c2;
}

// Each test creates its own `bitmap`, sets the library's shifts for that depth and calls build().
// The fixture owns the bitmap and the image, so a test that replaces the bitmap has to destroy the
// old one first.
class ImageBuilder : public ::testing::Test {
protected:
    Settings settings;
    RunControl run_control;  // the run's, whose input test stops the build

    void SetUp() override
    {
        // Comes before the test body, which creates bitmaps and reads the current palette through
        // the library.
        start_library_without_hardware();
        clear_run_control(&run_control);
        settings.UseColorSpace = ColourSpaceRGB;
        init_colour_space_image(&image);
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT in the test body. The image may then still be empty,
        // which release accepts, and `bitmap` may still be null, hence the test below.
        release_colour_space_image(&image);
        if (bitmap)
            destroy_bitmap(bitmap);
        clear_run_control(&run_control);
    }
    // Builds from `bitmap` and returns its words; the bitmap's size must match.
    std::vector<uint32_t> build(const RGB* palette = nullptr)
    {
        // Expected to be true even when input cuts the build short: the early stop shows in the
        // words and in `run_control`, not in the result. EXPECT is used because ASSERT cannot
        // return from a function that has a value.
        EXPECT_TRUE(build_colour_space_image(&image, &settings, bitmap, palette, stop_on_input(&run_control)));
        EXPECT_EQ(image.width, bitmap->w);
        EXPECT_EQ(image.height, bitmap->h);
        if (!colour_space_image_valid(&image))
            return {};
        // A copy, so the words stay readable after the next build into the same record.
        return std::vector<uint32_t>(image.pixels, image.pixels + image.width * image.height);
    }
    // Stores raw 32-bit values from x = 0 without going through the library's colour packing, so a
    // test decides which byte sits where. The bitmap must be 32 bpp and at least as wide as the
    // list; nothing here checks it.
    void set_row32(int y, std::initializer_list<uint32_t> pixels)
    {
        int x = 0;
        for (uint32_t p : pixels)
            ((uint32_t*)bitmap->line[y])[x++] = p;
    }

    ColourSpaceImage image;
    BITMAP* bitmap = nullptr;
};

TEST_F(ImageBuilder, IndexedUsesTheGivenPaletteTimesFour)
{
    bitmap = create_bitmap_ex(8, 3, 1);
    ASSERT_NE(bitmap, nullptr);
    PALETTE palette;
    // Entries other than the three set below stay black, so a wrong index reads as 0.
    memset(palette, 0, sizeof palette);
    palette[5] = {63, 63, 63, 0};
    palette[9] = {10, 20, 30, 0};
    palette[200] = {63, 0, 0, 0};
    bitmap->line[0][0] = 5;
    bitmap->line[0][1] = 9;
    bitmap->line[0][2] = 200;
    RGB before;
    // Entry 5 of the current palette is kept for two uses: it must differ from the given palette's
    // white, or the words could not tell which palette was read, and it is compared again after
    // the builds.
    get_color(5, &before);
    ASSERT_FALSE(before.r == 63 && before.g == 63 && before.b == 63) << "the current palette must differ";

    // Full 6-bit white is 252, not 255.
    EXPECT_EQ(build(palette), (std::vector<uint32_t>{word(252, 252, 252), word(40, 80, 120), word(252, 0, 0)}));
    // Pixel 2 uses entry 200, pure red at 63 x 4 = 252: hue 0, full saturation 255, and V is 252
    // rather than 255.
    settings.UseColorSpace = ColourSpaceHSV;
    EXPECT_EQ(build(palette)[2], word(0, 255, 252));

    RGB after;
    get_color(5, &after);
    EXPECT_TRUE(after.r == before.r && after.g == before.g && after.b == before.b) << "current palette restored";
}

TEST_F(ImageBuilder, FifteenAndSixteenBitFieldsAreWidened)
{
    // Every 5-bit value v becomes (v << 3) | (v >> 2), every 6-bit green (v << 2) | (v >> 4),
    // whichever way round the library lays out the fields.
    struct Layout {
        int depth, r_shift, g_shift, b_shift, g_bits;
    } layouts[] = {{15, 10, 5, 0, 5}, {15, 0, 5, 10, 5}, {16, 11, 5, 0, 6}, {16, 0, 5, 11, 6}};
    for (const Layout& l : layouts) {
        if (l.depth == 15) {
            _rgb_r_shift_15 = l.r_shift;
            _rgb_g_shift_15 = l.g_shift;
            _rgb_b_shift_15 = l.b_shift;
        } else {
            _rgb_r_shift_16 = l.r_shift;
            _rgb_g_shift_16 = l.g_shift;
            _rgb_b_shift_16 = l.b_shift;
        }
        // One pixel for each green value, 32 or 64 of them. With 6-bit green the 5-bit fields run
        // through their range twice.
        const int g_values = 1 << l.g_bits;
        if (bitmap)
            destroy_bitmap(bitmap);
        bitmap = create_bitmap_ex(l.depth, g_values, 1);
        ASSERT_NE(bitmap, nullptr);
        for (int v = 0; v < g_values; v++) {
            // Red counts up while blue counts down. Since v = 31 - v has no whole solution, the
            // two differ in every pixel, and a builder that swapped them would fail at each one.
            const int five = v & 31;
            ((uint16_t*)bitmap->line[0])[v] =
                (uint16_t)((five << l.r_shift) | (v << l.g_shift) | ((31 - five) << l.b_shift));
        }
        const std::vector<uint32_t> words = build();
        ASSERT_EQ(words.size(), (size_t)g_values);
        for (int v = 0; v < g_values; v++) {
            const int five = v & 31;
            const int green = l.g_bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4);
            EXPECT_EQ(words[v], word((five << 3) | (five >> 2), green, ((31 - five) << 3) | ((31 - five) >> 2)))
                << l.depth << " bpp, red shift " << l.r_shift << ", value " << v;
        }
    }
    // Spot values: 31 -> 255, 4 -> 33, 1 -> 8; 6-bit 32 -> 130.
    _rgb_r_shift_16 = 11;
    // The last layout left red at shift 0 and blue at 11, so red is put back on top before the
    // spot values are written in that order.
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
    destroy_bitmap(bitmap);
    bitmap = create_bitmap_ex(16, 2, 1);
    ((uint16_t*)bitmap->line[0])[0] = (uint16_t)((31 << 11) | (32 << 5) | 4);
    ((uint16_t*)bitmap->line[0])[1] = (uint16_t)((1 << 11) | (63 << 5) | 0);
    EXPECT_EQ(build(), (std::vector<uint32_t>{word(255, 130, 33), word(8, 255, 0)}));
}

TEST_F(ImageBuilder, TwentyFourBitByteOrderFollowsTheBluePosition)
{
    bitmap = create_bitmap_ex(24, 2, 1);
    ASSERT_NE(bitmap, nullptr);
    // Six different bytes, so any mix-up of channels or of neighbouring pixels changes a word.
    const uint8_t bytes[] = {0x10, 0x20, 0x30, 0xAA, 0xBB, 0xCC};
    memcpy(bitmap->line[0], bytes, sizeof bytes);

    _rgb_r_shift_24 = 16;
    _rgb_g_shift_24 = 8;
    _rgb_b_shift_24 = 0;  // blue is byte 0, red byte 2
    EXPECT_EQ(build(), (std::vector<uint32_t>{word(0x30, 0x20, 0x10), word(0xCC, 0xBB, 0xAA)}));

    // The bitmap is not written again: the same bytes must now give red and blue exchanged, which
    // shows that the shifts are looked up at each build.
    _rgb_r_shift_24 = 0;
    _rgb_g_shift_24 = 8;
    _rgb_b_shift_24 = 16;  // red is byte 0
    EXPECT_EQ(build(), (std::vector<uint32_t>{word(0x10, 0x20, 0x30), word(0xAA, 0xBB, 0xCC)}));
}

TEST_F(ImageBuilder, ThirtyTwoBitReadsTheLibraryShifts)
{
    // The third layout keeps its channels in the top three bytes, so a builder that assumed the
    // low byte holds a channel would read 0x00 there.
    struct Case {
        int r, g, b;
        uint32_t pixel;
        uint32_t expected;
    } cases[] = {
        {16, 8, 0, 0x00112233, word(0x11, 0x22, 0x33)},
        {0, 8, 16, 0x00112233, word(0x33, 0x22, 0x11)},
        {24, 16, 8, 0xAABBCC00, word(0xAA, 0xBB, 0xCC)},
    };
    bitmap = create_bitmap_ex(32, 1, 1);
    ASSERT_NE(bitmap, nullptr);
    for (const Case& c : cases) {
        _rgb_r_shift_32 = c.r;
        _rgb_g_shift_32 = c.g;
        _rgb_b_shift_32 = c.b;
        set_row32(0, {c.pixel});
        EXPECT_EQ(build()[0], c.expected) << std::hex << c.pixel << " shifts " << c.r << c.g << c.b;
    }
}

// Built beside a mode set that may be changing the library's shifts: the
// packed form reads 0x00RRGGBB whatever they say, words and planes alike.
TEST_F(ImageBuilder, PackedFormIgnoresTheLibraryShifts)
{
    bitmap = create_bitmap_ex(32, 67, 5);  // a partial vector batch at the end of each row
    ASSERT_NE(bitmap, nullptr);
    // Red runs past 255 towards the right of the lower rows: at x = 66, y = 4 it is 198 + 200 =
    // 398 = 0x18E, which puts 1 into bits 31-24 and leaves 0x8E as red. Both builders must ignore
    // that top byte.
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++)
            ((uint32_t*)bitmap->line[y])[x] = (uint32_t)(x * 3 + y * 50) << 16 | (uint32_t)(255 - x) << 8 | (uint32_t)(x * y & 255);
    settings = default_settings;
    settings.UseColorSpace = ColourSpaceHLS;
    settings.ColorSpaceFlags_HLS[0] = 0;  // the hue left alone: words and planes
    settings.ColorSpaceFlags_HLS[1] = 1;
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    // The ordinary builder does follow the shifts, so the expected words and planes are made while
    // the shifts describe 0x00RRGGBB.
    const std::vector<uint32_t> words = build();
    ASSERT_NE(image.hue_parts, nullptr);
    const size_t count = (size_t)bitmap->w * bitmap->h;
    const std::vector<uint16_t> hue_parts(image.hue_parts, image.hue_parts + count);
    const std::vector<uint16_t> channels12(image.channels12, image.channels12 + count);
    // The second pass exchanges red and blue in the shifts. A builder that consulted them would
    // swap the channels; the packed one must give the same words as before.
    for (int shifts : {0, 1}) {
        _rgb_r_shift_32 = shifts ? 0 : 16;
        _rgb_b_shift_32 = shifts ? 16 : 0;
        ColourSpaceImage packed;
        init_colour_space_image(&packed);
        ASSERT_TRUE(build_colour_space_image_from_packed(&packed, &settings, bitmap, stop_on_input(&run_control)));
        EXPECT_EQ(std::vector<uint32_t>(packed.pixels, packed.pixels + count), words);
        ASSERT_NE(packed.hue_parts, nullptr);
        EXPECT_EQ(std::vector<uint16_t>(packed.hue_parts, packed.hue_parts + count), hue_parts);
        EXPECT_EQ(std::vector<uint16_t>(packed.channels12, packed.channels12 + count), channels12);
        release_colour_space_image(&packed);
    }
    // Only 32 bpp pixels can be read as packed words, so a 16 bpp bitmap has to be turned down.
    BITMAP* other = create_bitmap_ex(16, 4, 4);
    ColourSpaceImage refused;
    init_colour_space_image(&refused);
    EXPECT_FALSE(build_colour_space_image_from_packed(&refused, &settings, other, stop_on_input(&run_control)));
    release_colour_space_image(&refused);
    destroy_bitmap(other);
}

TEST_F(ImageBuilder, EachColourSpaceAndNoneAtAll)
{
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    bitmap = create_bitmap_ex(32, 2, 2);
    ASSERT_NE(bitmap, nullptr);
    set_row32(0, {0x00FF0000, 0x0000FFFF});
    set_row32(1, {0x00804020, 0x00FFFFFF});
    // For 0x00804020 the channels are 128, 64, 32. Hue: 256 x (64 - 32) / (128 - 32) = 85.3, so
    // 85. HSV: saturation 255 x 96 / 128 = 191.25, so 191, and V = 128. HLS: lightness (128 + 32)
    // / 2 = 80, saturation 255 x 96 / 160 = 153. Cyan comes out as 767, the last step of sector 2,
    // not 768. Spaces 0 and 4 are unknown and give zero words.
    struct Case {
        int colour_space;
        std::vector<uint32_t> expected;
    } cases[] = {
        {ColourSpaceRGB, {word(255, 0, 0), word(0, 255, 255), word(128, 64, 32), word(255, 255, 255)}},
        {ColourSpaceHSV, {word(0, 255, 255), word(767, 255, 255), word(85, 191, 128), word(0, 0, 255)}},
        {ColourSpaceHLS, {word(0, 128, 255), word(767, 128, 255), word(85, 80, 153), word(0, 255, 0)}},
        {0, {0, 0, 0, 0}},
        {4, {0, 0, 0, 0}},
    };
    // Space 0 follows HLS in the same record, so its zeros must come from the new build and not
    // from what the record held.
    for (const Case& c : cases) {
        settings.UseColorSpace = c.colour_space;
        EXPECT_EQ(build(), c.expected) << "colour space " << c.colour_space;
    }
}

TEST_F(ImageBuilder, InputStopsTheConversionBeforeTheNextRow)
{
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    bitmap = create_bitmap_ex(32, 5, 6);
    ASSERT_NE(bitmap, nullptr);
    clear_to_color(bitmap, 0x00FFFFFF);
    const uint32_t white = word(255, 255, 255);

    // From a stop before the first row (0) to no stop at all (6), with two stops in between.
    for (int still_rows : {0, 1, 3, 6}) {
        // The previous pass may have left quit_requested set, which would spoil the check at the
        // end of this one.
        clear_run_control(&run_control);
        ScopedMovingMouse mouse(still_rows);
        const std::vector<uint32_t> words = build();
        // The image has its full 5 x 6 words however early the build stops; rows not reached read
        // as zero.
        ASSERT_EQ(words.size(), 30u);
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 5; x++)
                EXPECT_EQ(words[y * 5 + x], y < still_rows ? white : 0u) << "stop after " << still_rows << " rows, at " << x << "," << y;
        }
        EXPECT_EQ((bool)run_control.quit_requested, still_rows < 6) << still_rows;
    }
}

}  // namespace
