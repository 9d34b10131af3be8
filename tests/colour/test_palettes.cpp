// The simple grey triangle and the funky three-wave palette.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "colour/colour_table.h"
#include "colour/palettes.h"
#include "display/depths.h"
#include "plasma/plasma_state.h"
#include "settings/settings.h"

namespace {

const float HALF_PI = 1.5707963f;

// The records of a run that the palettes read and write.
ColourTable colours;
Settings settings;
PlasmaState plasma;

struct Entry {
    int r, g, b;
};

Entry entry(int i)
{
    return {colours.colour_table[i].r, colours.colour_table[i].g, colours.colour_table[i].b};
}

void fill_table(unsigned char value)
{
    memset(colours.colour_table, value, sizeof colours.colour_table);
}

TEST(SimplePalette, GreyTriangleWorkedValues)
{
    struct Case {
        int depth, intensity, index;
        Entry expected;
    } cases[] = {
        {32, 0, 0, {127, 127, 127}},   {32, 0, 128, {127, 127, 127}},  {32, 0, 255, {127, 127, 127}},
        {32, 255, 0, {0, 0, 0}},       {32, 255, 127, {253, 253, 253}}, {32, 255, 128, {254, 254, 254}},
        {32, 255, 255, {0, 0, 0}},     {24, 255, 128, {254, 254, 254}},
        // e = 96 runs from 79 up to 174: 6-bit 174 >> 2 = 43.
        {32, 96, 0, {79, 79, 79}},     {32, 96, 127, {174, 174, 174}},  {8, 96, 127, {43, 43, 43}},
        // 16 bpp keeps one more bit of green: 174 -> 21, 43, 21; 15 bpp 21 throughout.
        {16, 96, 127, {21, 43, 21}},   {15, 96, 127, {21, 21, 21}},
    };
    for (const Case& c : cases) {
        fill_table(0xEE);
        colours.palette_dirty = false;
        build_simple_palette(&colours, shifts_for_depth(c.depth), (uint8_t)c.intensity);
        const Entry got = entry(c.index);
        EXPECT_TRUE(got.r == c.expected.r && got.g == c.expected.g && got.b == c.expected.b)
            << "depth " << c.depth << " e " << c.intensity << " entry " << c.index << ": " << got.r << ","
            << got.g << "," << got.b;
        EXPECT_TRUE(colours.palette_dirty);
        EXPECT_EQ(colours.colour_table[c.index].filler, 0xEE) << "filler bytes are never written";
    }
}

TEST(SimplePalette, TriangleIsSymmetricAroundTheMiddle)
{
    // t runs 0, 2, ... 254 then 255, 253, ... 1: the rising and falling
    // halves interleave, so entry 255 - i sits one step of t below entry i.
    build_simple_palette(&colours, shifts_for_depth(32), 200);
    const int f = 127 - 100;
    for (int i = 0; i < 128; i++) {
        EXPECT_EQ(colours.colour_table[i].r, f + ((2 * i * 200) >> 8)) << i;
        EXPECT_EQ(colours.colour_table[255 - i].r, f + (((2 * i + 1) * 200) >> 8)) << 255 - i;
    }
}

class FunkyPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 3; k++) {
            settings.PlasmaColourSpaceStimulationWave[k].Amplitude = 1.0f;
            settings.PlasmaColourSpaceStimulationWave[k].Cycles = 1;
            plasma.colour_wave_phase[k] = 0.0f;
        }
        settings.FunkyPaletteEffectColourSpace = ColourSpaceRGB;
        colours.palette_dirty = false;
    }
    void set_waves(float amplitude, int cycles, float phase0, float phase1, float phase2)
    {
        const float phases[3] = {phase0, phase1, phase2};
        for (int k = 0; k < 3; k++) {
            settings.PlasmaColourSpaceStimulationWave[k].Amplitude = amplitude;
            settings.PlasmaColourSpaceStimulationWave[k].Cycles = cycles;
            plasma.colour_wave_phase[k] = phases[k];
        }
    }
};

TEST_F(FunkyPalette, RgbWaveValues)
{
    // Phase pi/2: a = 2 gives 255.9995, truncated to 255. Phase 0: a = 1
    // gives 127.99975 -> 127. Phase -pi/2: a = 0 (a hair above) -> 0.
    set_waves(1.0f, 1, HALF_PI, 0.0f, -HALF_PI);
    build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
    EXPECT_EQ(colours.colour_table[0].r, 255);
    EXPECT_EQ(colours.colour_table[0].g, 127);
    EXPECT_EQ(colours.colour_table[0].b, 0);
    EXPECT_TRUE(colours.palette_dirty);

    // One cycle across the table: a quarter of the way on, the waves have moved by pi/2.
    EXPECT_EQ(colours.colour_table[64].r, 127);  // sin(pi) = 0 give or take float error: a ~ 1
    EXPECT_EQ(colours.colour_table[64].g, 255);
    EXPECT_EQ(colours.colour_table[64].b, 127);

    // In 16 bpp the same waves land in 5-6-5 widths.
    build_funky_palette(&colours, &settings, shifts_for_depth(16), plasma.colour_wave_phase);
    EXPECT_EQ(colours.colour_table[0].r, 31);
    EXPECT_EQ(colours.colour_table[0].g, 31);  // 127 >> 2
    EXPECT_EQ(colours.colour_table[64].g, 63);
    build_funky_palette(&colours, &settings, shifts_for_depth(8), plasma.colour_wave_phase);
    EXPECT_EQ(colours.colour_table[0].r, 63);
}

TEST_F(FunkyPalette, NoCyclesMeansOneColourThatMovesWithThePhase)
{
    for (int space : {ColourSpaceRGB, ColourSpaceHSV, ColourSpaceHLS}) {
        settings.FunkyPaletteEffectColourSpace = space;
        set_waves(0.7f, 0, 0.3f, 1.1f, 2.0f);
        build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
        const Entry first = entry(0);
        for (int i = 1; i < 256; i++) {
            const Entry e = entry(i);
            ASSERT_TRUE(e.r == first.r && e.g == first.g && e.b == first.b) << "space " << space << " entry " << i;
        }
        set_waves(0.7f, 0, 0.3f + 1.0f, 1.1f + 1.0f, 2.0f + 1.0f);
        build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
        const Entry moved = entry(0);
        EXPECT_FALSE(moved.r == first.r && moved.g == first.g && moved.b == first.b) << "space " << space;
    }
}

TEST_F(FunkyPalette, HsvAndHlsWorkedValues)
{
    // Wave 0 at phase pi/2 gives hue trunc(2 x 767.99976) = 1535; waves 1 and
    // 2 at pi/2 give 255. HSV (1535, 255, 255) = (255, 1, 2); HLS (1535,
    // 255, 255) is white. With phase 0 everywhere: hue 767, channels 127.
    struct Case {
        int space;
        float phase;
        Entry expected;
    } cases[] = {
        {ColourSpaceHSV, HALF_PI, {255, 1, 2}},
        {ColourSpaceHLS, HALF_PI, {255, 255, 255}},
        // HSV (767, 127, 127): K = 63, X = 62, m = 64, sector 2 -> (64, 127, 126).
        {ColourSpaceHSV, 0.0f, {64, 127, 126}},
        // HLS (767, 127, 127): M = 190, m = 64, D = 126, up = 64 + 125 = 189.
        {ColourSpaceHLS, 0.0f, {64, 190, 189}},
    };
    for (const Case& c : cases) {
        settings.FunkyPaletteEffectColourSpace = c.space;
        set_waves(1.0f, 1, c.phase, c.phase, c.phase);
        build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
        const Entry e = entry(0);
        EXPECT_TRUE(e.r == c.expected.r && e.g == c.expected.g && e.b == c.expected.b)
            << "space " << c.space << " phase " << c.phase << ": " << e.r << "," << e.g << "," << e.b;
    }
}

TEST_F(FunkyPalette, UnknownColourSpaceLeavesTheTableButMarksIt)
{
    for (int space : {0, 4, -1}) {
        fill_table(0x5A);
        colours.palette_dirty = false;
        settings.FunkyPaletteEffectColourSpace = space;
        build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
        for (int i = 0; i < 256; i++) {
            const RGB& e = colours.colour_table[i];
            ASSERT_TRUE(e.r == 0x5A && e.g == 0x5A && e.b == 0x5A) << i;
        }
        EXPECT_TRUE(colours.palette_dirty) << space;
    }
}

TEST_F(FunkyPalette, WildAmplitudesWrapWithoutFault)
{
    // Above 1 the channels keep their low 8 bits; huge or NaN amplitudes from
    // a damaged settings file must not trap or overflow.
    const float amplitudes[] = {1.5f, -3.0f, 1e9f, -1e30f, INFINITY, NAN};
    for (int space : {ColourSpaceRGB, ColourSpaceHSV, ColourSpaceHLS}) {
        settings.FunkyPaletteEffectColourSpace = space;
        for (float amplitude : amplitudes) {
            set_waves(amplitude, 3, 0.2f, 0.4f, 0.6f);
            build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
        }
    }
    // a = 1.5 x 1 + 1 = 2.5 at phase pi/2: trunc(319.99937) = 319, low byte 63.
    settings.FunkyPaletteEffectColourSpace = ColourSpaceRGB;
    set_waves(1.5f, 1, HALF_PI, HALF_PI, HALF_PI);
    build_funky_palette(&colours, &settings, shifts_for_depth(32), plasma.colour_wave_phase);
    EXPECT_EQ(colours.colour_table[0].r, 63);
}

}  // namespace
