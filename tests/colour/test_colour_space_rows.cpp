// The vector colour-space rows against their one-pixel references on every
// SIMD target: named edge cases, every colour RGB has, the planes of every
// hue, and whole images built with their rows spread over threads.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "colour/colour_space_image.h"
#include "colour/colour_space_rows.h"
#include "colour/image_builders.h"
#include "colour_test_support.h"
#include "settings/settings.h"
#include "split_rows.h"
#include "vector_targets.h"

namespace {

// The 0 stands for no known colour space: the vector rows must agree with the reference there too.
const int SPACES[] = {ColourSpaceRGB, ColourSpaceHSV, ColourSpaceHLS, 0};

// `rgb` is packed as 0x00RRGGBB; the name only labels failures.
struct NamedPixel {
    const char* name;
    uint32_t rgb;
};

// The 127.5 cases sit exactly between two bytes, where a vector division could round the other
// way. For (2, 1, 1) HSV saturation is 255 x 1 / 2, for (3, 2, 1) HLS saturation is 255 x 2 / 4,
// and for (254, 253, 252) it is 255 x 2 / (510 - 506). The ties matter because the hue's sector
// depends on which channel is taken as the largest.
const NamedPixel PIXELS[] = {
    {"black", 0x000000},
    {"white", 0xFFFFFF},
    {"grey 128", 0x808080},
    {"grey 1", 0x010101},
    {"grey 254", 0xFEFEFE},
    {"red", 0xFF0000},
    {"yellow", 0xFFFF00},
    {"green", 0x00FF00},
    {"cyan", 0x00FFFF},
    {"blue", 0x0000FF},
    {"magenta", 0xFF00FF},
    {"sector 0, red rising to yellow", 0xFF8040},
    {"sector 1, yellow falling to green", 0x90F020},
    {"sector 2, green rising to cyan", 0x10E0A0},
    {"sector 3, cyan falling to blue", 0x3070F0},
    {"sector 4, blue rising to magenta", 0x6010C0},
    {"sector 5, magenta falling to red", 0xD02070},
    {"red and green tie at the top", 0xC8C832},
    {"green and blue tie at the top", 0x32C8C8},
    {"red and blue tie at the top", 0xC832C8},
    {"darkest colour", 0x010000},
    {"one step from grey", 0x7F8080},
    {"HSV saturation 127.5 (2, 1, 1)", 0x020101},
    {"HSV saturation 127.5 (4, 3, 2)", 0x040302},
    {"HLS saturation 127.5, dark (3, 2, 1)", 0x030201},
    {"HLS saturation 127.5, light (254, 253, 252)", 0xFEFDFC},
    {"HLS lightness a half above 127 (128, 127, 127)", 0x807F7F},
    {"alpha byte ignored", 0xFF123456},
};
const int PIXEL_COUNT = (int)(sizeof PIXELS / sizeof PIXELS[0]);

// Adds nothing to its base; it gives the TEST_P cases and their instantiation below a common suite
// name.
class ColourSpaceRows : public VectorTargets {};

// Each named pixel in every lane and in the partial last batch: the row
// starts at each offset in turn.
TEST_P(ColourSpaceRows, NamedPixelsInEveryLane)
{
    // Nine copies of 28 pixels, 252 in all. With 8 lanes the copies alone put a pixel in only two
    // lanes, as 28 is 4 more than a multiple of 8; the starting offsets supply the others. The
    // lengths 252 down to 244 also leave every remainder from 0 to 7 for the last batch.
    std::vector<uint32_t> row;
    for (int repeat = 0; repeat < 9; repeat++)
        for (const NamedPixel& p : PIXELS)
            row.push_back(p.rgb);
    for (int space : SPACES) {
        for (size_t offset = 0; offset < 9; offset++) {
            const size_t count = row.size() - offset;
            // `actual` has one extra word with a marker, so a last batch stored at full width is
            // noticed.
            std::vector<uint32_t> expected(count), actual(count + 1, 0xA5A5A5A5);
            rgb_row_to_words_reference(row.data() + offset, count, space, expected.data());
            rgb_row_to_words(row.data() + offset, count, space, actual.data());
            EXPECT_EQ(actual[count], 0xA5A5A5A5u) << "written past the row";
            for (size_t i = 0; i < count; i++)
                EXPECT_EQ(actual[i], expected[i])
                    << PIXELS[(i + offset) % PIXEL_COUNT].name << ", space " << space << ", offset " << offset;
        }
    }
}

// Any 16-bit hue (the colour wheel's are negative too) into the parts, and
// channels 1 and 2 less 128.
TEST_P(ColourSpaceRows, PlanesOfEveryHue)
{
    // Each 16-bit hue once, where 0x8000 to 0xFFFF stand for -32768 to -1, then seven more words
    // so that the row does not end on a full batch.
    std::vector<uint32_t> words(65536 + 7);
    // The multiplication scatters the low halves, so channels 1 and 2 vary from word to word and a
    // lane put in the wrong place shows up.
    for (size_t i = 0; i < words.size(); i++)
        words[i] = ((uint32_t)(i & 0xFFFF) << 16) | (uint32_t)((i * 2654435761u) >> 16 & 0xFFFF);
    for (int space : {ColourSpaceHSV, ColourSpaceHLS}) {
        std::vector<uint16_t> parts(words.size()), channels(words.size()), want_parts(words.size()),
            want_channels(words.size());
        split_words_reference(words.data(), words.size(), space, want_parts.data(), want_channels.data());
        split_words(words.data(), words.size(), space, parts.data(), channels.data());
        EXPECT_EQ(parts, want_parts) << "space " << space;
        EXPECT_EQ(channels, want_channels) << "space " << space;
    }
}

// Without this the TEST_P cases above would have no target to run on.
INSTANTIATE_FOR_VECTOR_TARGETS(ColourSpaceRows);

// All 2^24 colours, a slab of one red value at a time, through every vector
// target (the one-lane target runs the reference itself).
TEST(ColourSpaceRowsEveryColour, SameWordsAsTheReference)
{
    std::vector<int64_t> targets;
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
        if (target != HWY_SCALAR)
            targets.push_back(target);
    // One slab: all 65536 pairs of green and blue for a single red.
    std::vector<uint32_t> rgb(65536), expected(65536), actual(65536);
    // Counts every differing word but reports only the first ten. The outer loop ends after the
    // first slab with a difference, once its remaining spaces and targets have been compared.
    long wrong = 0;
    for (int red = 0; red < 256 && wrong == 0; red++) {
        for (int i = 0; i < 65536; i++)
            rgb[i] = ((uint32_t)red << 16) | (uint32_t)i;
        for (int space : {ColourSpaceHSV, ColourSpaceHLS}) {
            // Computed once for each slab and space, then compared with every target in turn.
            rgb_row_to_words_reference(rgb.data(), rgb.size(), space, expected.data());
            for (int64_t target : targets) {
                // Limits Highway's dispatch to this one target, so the call below runs that
                // version of the row code.
                hwy::SetSupportedTargetsForTest(target);
                rgb_row_to_words(rgb.data(), rgb.size(), space, actual.data());
                for (int i = 0; i < 65536; i++)
                    if (actual[i] != expected[i] && wrong++ < 10)
                        ADD_FAILURE() << hwy::TargetName(target) << ", space " << space << ", RGB " << std::hex
                                      << rgb[i] << ": " << actual[i] << " instead of " << expected[i];
            }
        }
    }
    // Zero lifts the limit again; otherwise later tests in the process would keep running on the
    // last target. The failures above are not fatal, so this line is reached even when words
    // differ.
    hwy::SetSupportedTargetsForTest(0);
    EXPECT_EQ(wrong, 0);
}

// A random image in each depth the builder reads, and the colour wheel,
// built with their rows on the caller's thread and spread in other ways:
// the same words and planes, and the words those of the reference rows.
// 70 rows: more than one band.
TEST(ColourSpaceImageRows, SpreadRowsGiveTheSameImage)
{
    start_library_without_hardware();
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    // An odd width leaves a partial batch at the end of each row.
    const int w = 101, h = 70;
    // A fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 random(31);
    Settings settings;
    assign_settings(&settings, &default_settings);
    settings.ColorSpaceFlags_HSV[0] = 0;  // both hue spaces get planes
    settings.ColorSpaceFlags_HLS[0] = 0;
    PALETTE palette;
    // Palette entries are 6-bit, 0 ... 63.
    for (int i = 0; i < 256; i++)
        palette[i] = RGB{(unsigned char)(random() & 63), (unsigned char)(random() & 63), (unsigned char)(random() & 63), 0};
    for (int depth : {8, 16, 24, 32}) {
        BITMAP* bitmap = create_bitmap_ex(depth, w, h);
        ASSERT_NE(bitmap, nullptr);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint32_t c = (uint32_t)random();
                putpixel(bitmap, x, y, depth == 8 ? (int)(c & 255) : makecol_depth(depth, c & 255, (c >> 8) & 255, c >> 16 & 255));
            }
        for (int space : {ColourSpaceRGB, ColourSpaceHSV, ColourSpaceHLS}) {
            settings.UseColorSpace = space;
            // The wheel is drawn without the bitmap, so one depth is enough for it.
            for (int wheel = 0; wheel < (depth == 32 ? 2 : 1); wheel++) {
                // Holds the image of the first entry in ROW_WORKS, against which the later ones
                // are compared. Its null `pixels` marks that no image has been kept yet.
                ColourSpaceImage first;
                init_colour_space_image(&first);
                for (const NamedRowWork& spread : ROW_WORKS) {
                    SCOPED_TRACE(testing::Message() << depth << " bpp, space " << space << (wheel ? ", wheel, " : ", ")
                                                    << spread.name);
                    ColourSpaceImage image;
                    init_colour_space_image(&image);
                    // Never asks to stop, so every row is converted and whole images can be
                    // compared.
                    const CancelTest never{[](void*) { return false; }, nullptr};
                    ASSERT_TRUE(wheel ? build_builtin_pattern(&image, &settings, w, h, never, spread.work)
                                      : build_colour_space_image(&image, &settings, bitmap, palette, never, spread.work));
                    const size_t n = (size_t)w * h;
                    if (!first.pixels) {
                        // A plain copy of the record hands its buffers to `first`. `image` is
                        // therefore not released on this pass: both ways out are a `continue`, and
                        // `first` is released after the loop.
                        first = image;
                        // RGB words hold no hue, so only HSV and HLS have planes.
                        ASSERT_EQ(first.hue_parts != nullptr, space != ColourSpaceRGB);
                        if (wheel)
                            continue;
                        // The words of the reference rows, from the pixels as packed RGB.
                        std::vector<uint32_t> rgb(w), words(w);
                        select_palette(palette);
                        for (int y = 0; y < h; y++) {
                            for (int x = 0; x < w; x++) {
                                // The pixel is read back instead of using the random value again,
                                // because 16 bpp has kept only the top bits of each channel. At 8
                                // bpp it is an index, and the palette's 6-bit values are
                                // multiplied by 4 as the builder does, so 63 becomes 252.
                                const int p = getpixel(bitmap, x, y);
                                rgb[x] = depth == 8 ? (uint32_t)(palette[p].r * 4 << 16 | palette[p].g * 4 << 8 | palette[p].b * 4)
                                                    : (uint32_t)(getr_depth(depth, p) << 16 | getg_depth(depth, p) << 8 | getb_depth(depth, p));
                            }
                            rgb_row_to_words_reference(rgb.data(), w, space, words.data());
                            // Row by row, so a failure names the first row that differs.
                            ASSERT_EQ(0, memcmp(words.data(), first.pixels + (size_t)y * w, w * sizeof(uint32_t))) << "row " << y;
                        }
                        unselect_palette();
                        continue;
                    }
                    EXPECT_EQ(0, memcmp(image.pixels, first.pixels, n * sizeof(uint32_t)));
                    // For RGB there are no planes, and the words alone are compared.
                    if (first.hue_parts) {
                        ASSERT_NE(image.hue_parts, nullptr);
                        EXPECT_EQ(0, memcmp(image.hue_parts, first.hue_parts, n * sizeof(uint16_t)));
                        EXPECT_EQ(0, memcmp(image.channels12, first.channels12, n * sizeof(uint16_t)));
                    }
                    // Reached only by the later spreads, whose buffers are their own.
                    release_colour_space_image(&image);
                }
                release_colour_space_image(&first);
            }
        }
        destroy_bitmap(bitmap);
    }
}

}  // namespace
