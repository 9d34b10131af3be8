// The colours of the plasma without an image: the grey ramp in each depth's
// channel widths, and a palette file's colours scaled to them.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "colour/colour_preparation.h"
#include "display/depths.h"
#include "image/image_file_loader.h"
#include "settings/settings.h"
#include "temp_dir.h"

namespace {

// Runs prepare_colour_table at 15, 16, 24 and 32 bpp and compares the colour table it fills with
// values worked out in the tests. SetUp gives each test the default settings without an image; the
// test then picks a palette source and calls prepare_colours, which writes into the fixture's one
// table, so the passes of a loop reuse it. Palette files are saved through Allegro into the
// fixture's temporary folder, so Allegro has to be installed before the first test runs.
class PrepareColours : public ::testing::Test {
protected:
    Settings settings;
    ColourTable colours;

    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void SetUp() override
    {
        // The defaults go in first; the other way round they would overwrite NoImage.
        assign_settings(&settings, &default_settings);
        settings.ImageSource = NoImage;
    }

    bool prepare_colours(int depth)
    {
        // Folds every failure into false. The test that tells one failure from another calls
        // prepare_colour_table directly.
        return prepare_colour_table(&colours, &settings, depth, shifts_for_depth(depth), load_image_palette) ==
               ColoursPrepared;
    }

    // An 8-bit file whose palette entry i holds (i & 63, 63 - (i & 63), (i * 5) & 63).
    std::string write_palette_file(const char* name)
    {
        PALETTE pal;
        for (int i = 0; i < PAL_SIZE; i++) {
            // Allegro palette channels run from 0 to 63, hence the masks. Entry 1 is (1, 62, 5)
            // and entry 63 is (63, 0, 59), as 315 & 63 = 59; from entry 64 on the colours repeat.
            pal[i].r = i & 63;
            pal[i].g = 63 - (i & 63);
            pal[i].b = (i * 5) & 63;
        }
        // The depth must be 8 for the file to carry a palette; the pixels themselves are not
        // checked.
        BITMAP* b = create_bitmap_ex(8, 16, 16);
        clear_to_color(b, 3);
        std::string path = dir.file(name);
        EXPECT_EQ(save_bitmap(path.c_str(), b, pal), 0);
        destroy_bitmap(b);
        return path;
    }

    TempDir dir;
};

TEST_F(PrepareColours, GreyRampInEachDepthsWidths)
{
    struct Case {
        int depth;
        int shift_r, shift_g, shift_b;
    } cases[] = {{15, 3, 3, 3}, {16, 3, 2, 3}, {24, 0, 0, 0}, {32, 0, 0, 0}};
    settings.PaletteSource = SimplePalette;
    for (const Case& c : cases) {
        ASSERT_TRUE(prepare_colours(c.depth));
        // The entries sit on both sides of a step: with a shift of 3, entry 7 gives 0 and 8 gives
        // 1, 127 gives 15 and 128 gives 16. Entry 255 gives the top value, 31, or 63 for green in
        // 16 bpp.
        for (int i : {0, 1, 7, 8, 127, 128, 255}) {
            EXPECT_EQ(colours.colour_table[i].r, i >> c.shift_r) << c.depth << " bpp, entry " << i;
            EXPECT_EQ(colours.colour_table[i].g, i >> c.shift_g) << c.depth << " bpp, entry " << i;
            EXPECT_EQ(colours.colour_table[i].b, i >> c.shift_b) << c.depth << " bpp, entry " << i;
        }
        EXPECT_TRUE(colours.palette_dirty);
    }
}

TEST_F(PrepareColours, ColourTableUseInTrueColour)
{
    // The grey ramp goes without the table unless the setting, here -1 for on, forces it;
    // FunkyPalette needs the table even with the setting off.
    struct Case {
        int palette_source;
        int always_use_table;
        bool expected;
    } cases[] = {
        {SimplePalette, 0, false},
        {SimplePalette, -1, true},
        {FunkyPalette, 0, true},
    };
    for (const Case& c : cases) {
        settings.PaletteSource = c.palette_source;
        settings.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes = c.always_use_table;
        ASSERT_TRUE(prepare_colours(32));
        EXPECT_EQ(colours.clut_active, c.expected) << "palette source " << c.palette_source << ", always "
                                           << c.always_use_table;
    }
}

TEST_F(PrepareColours, CustomPaletteScaledToTheDepth)
{
    std::string path = write_palette_file("atari.pcx");
    snprintf(settings.ExternalPaletteFileName, FILE_NAME_SIZE, "%s", path.c_str());
    settings.PaletteSource = CustomPalette;

    // Each function turns a 6-bit file channel into the width of the depth: two bits more for
    // 8-bit channels, one less for 5-bit ones, and unchanged for the 6-bit green of 16 bpp.
    struct Case {
        int depth;
        int (*r)(int), (*g)(int), (*b)(int);
    } cases[] = {
        {32, [](int v) { return v << 2; }, [](int v) { return v << 2; }, [](int v) { return v << 2; }},
        {24, [](int v) { return v << 2; }, [](int v) { return v << 2; }, [](int v) { return v << 2; }},
        {16, [](int v) { return v >> 1; }, [](int v) { return v; }, [](int v) { return v >> 1; }},
        {15, [](int v) { return v >> 1; }, [](int v) { return v >> 1; }, [](int v) { return v >> 1; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(prepare_colours(c.depth)) << c.depth;
        for (int i = 0; i < PAL_SIZE; i++) {
            // These repeat the formulas of write_palette_file and must change together with them.
            int r = i & 63, g = 63 - (i & 63), b = (i * 5) & 63;
            ASSERT_EQ(colours.colour_table[i].r, c.r(r)) << c.depth << " bpp, entry " << i;
            ASSERT_EQ(colours.colour_table[i].g, c.g(g)) << c.depth << " bpp, entry " << i;
            ASSERT_EQ(colours.colour_table[i].b, c.b(b)) << c.depth << " bpp, entry " << i;
        }
        EXPECT_TRUE(colours.palette_dirty);
        EXPECT_TRUE(colours.clut_active);
    }
    // The worked ends: 0 ... 63 become 0 ... 252 in 32 bpp and 0 ... 31 in 15 bpp.
    ASSERT_TRUE(prepare_colours(32));
    EXPECT_EQ(colours.colour_table[63].r, 252);
    EXPECT_EQ(colours.colour_table[0].r, 0);
    ASSERT_TRUE(prepare_colours(15));
    EXPECT_EQ(colours.colour_table[63].r, 31);
}

TEST_F(PrepareColours, MissingOrUnreadablePaletteFileFails)
{
    // The file exists under a picture's extension but holds plain text, whereas missing.pcx is
    // never created, so the two results must differ.
    dir.write("broken.png", "not a picture at all");
    settings.PaletteSource = CustomPalette;
    struct Case {
        std::string name;
        ColourPreparation expected;
    } cases[] = {{dir.file("missing.pcx"), PaletteFileMissing}, {dir.file("broken.png"), PaletteFileUnreadable}};
    for (const Case& c : cases) {
        snprintf(settings.ExternalPaletteFileName, FILE_NAME_SIZE, "%s", c.name.c_str());
        EXPECT_EQ(prepare_colour_table(&colours, &settings, 32, shifts_for_depth(32), load_image_palette), c.expected)
            << c.name;
    }
}

}  // namespace
