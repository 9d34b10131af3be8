// The defaults and the record's copy rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "settings/settings.h"

// The literals are repeated here on purpose, so changing a default means changing this test as
// well.
TEST(SettingsDefaults, ScalarsHoldTheHardCodedValues)
{
    const Settings& d = default_settings;
    EXPECT_STREQ(d.settingsname, "Lumivortex settings generated from hardcoded default settings");
    EXPECT_STREQ(d.ImageFileName, "lv_patrn.png");
    EXPECT_STREQ(d.ExternalPaletteFileName, "Atari8BitPalette.pcx");
    EXPECT_EQ(d.ImageSource, 3);
    EXPECT_EQ(d.ImageResSource, 1);
    EXPECT_EQ(d.ImageCustomWidth, 640);
    EXPECT_EQ(d.ImageCustomHeight, 480);
    EXPECT_EQ(d.ImageCustomBPP, 32);
    EXPECT_EQ(d.RenderingType, 4);
    EXPECT_EQ(d.PaletteSource, 2);
    EXPECT_EQ(d.FunkyPaletteEffectColourSpace, 1);
    EXPECT_EQ(d.UseColorSpace, 3);
    EXPECT_EQ(d.Intensity, 96);
    // True and false by their meaning, not by their stored value.
    EXPECT_NE(d.UseIdlePriorityClass, 0);
    EXPECT_NE(d.ZoomImageToScreen, 0);
    EXPECT_NE(d.MaintainAspectWhenZooming, 0);
    EXPECT_EQ(d.ExpandPlasmaToFillScreen, 0);
    EXPECT_EQ(d.ConfineEverythingToSquare, 0);
    EXPECT_EQ(d.DisplayStats, 0);
    EXPECT_NE(d.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes, 0);
    EXPECT_NE(d.SetSourceBPPTo32If24, 0);
    EXPECT_EQ(d.Disable24BPP, 0);
    EXPECT_EQ(d.Disable8BPP, 0);
    EXPECT_EQ(d.FullIntensityWrap, 0);
    EXPECT_EQ(d.ConfineLissajoussesToSquare, 0);
    EXPECT_EQ(d.FrameRate, 0);
}

// What a stored FrameRate limits the frames to: 0 for none.
TEST(SettingsRecord, FrameRateLimitOfEachStoredValue)
{
    // The pairs pin the edges of the range: 3 is raised to 10 and 500 passes unchanged, while 501,
    // -5 and the largest 32-bit value all give 0. A value out of range therefore lifts the limit
    // instead of being clamped to 500.
    const struct {
        int32_t stored, limit;
    } cases[] = {{0, 0}, {60, 60}, {30, 30}, {20, 20}, {45, 45}, {10, 10}, {3, 10},
                 {-5, 0}, {500, 500}, {501, 0}, {2147483647, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(frame_rate_limit(c.stored), c.limit) << c.stored;
}

// The comparison is exact, so a default written as 10.0f / 3.0f would fail. Floats near 3.33 lie
// 2^-22 (about 0.00000024) apart, and the expected value is the neighbour on the side of zero.
TEST(SettingsDefaults, GlobalPlasmaSpeedIsOneUlpBelowTenThirds)
{
    float ten_thirds = 10.0f / 3.0f;
    EXPECT_EQ(default_settings.GlobalPlasmaSpeed, std::nextafter(ten_thirds, 0.0f));
}

TEST(SettingsDefaults, ListsAndFlags)
{
    // Each row holds amplitude, frequency and phase for X, then the same three for Y, which is the
    // order in which got is filled below.
    const float lissajous[4][6] = {
        {1.0f, 0.143239f, 90.0f, 1.0f, -0.095493f, 0.0f},
        {1.0f, 0.040585f, 0.0f, 1.0f, -0.047746f, 90.0f},
        {1.0f, 0.190986f, 90.0f, 1.0f, -0.07162f, 0.0f},
        {1.0f, 0.167113f, 90.0f, 1.0f, -0.023873f, 0.0f},
    };
    for (int n = 0; n < 4; n++) {
        const LissajousSettings& l = default_settings.PlasmaLissajous[n];
        const float got[6] = {l.X.Amplitude, l.X.Frequency, l.X.Phase, l.Y.Amplitude, l.Y.Frequency, l.Y.Phase};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(got[i], lissajous[n][i]) << "source " << n << " value " << i;
    }
    // The columns are amplitude, frequency, cycles and phase. Cycles is a whole number kept in a
    // float array, so it is cast back before the comparison.
    const float waves[3][4] = {{1.0f, 0.047746f, 1, 120.0f}, {1.0f, -0.047746f, 1, 180.0f}, {1.0f, 0.095493f, 1, 240.0f}};
    for (int n = 0; n < 3; n++) {
        const StimulationWaveSettings& w = default_settings.PlasmaColourSpaceStimulationWave[n];
        EXPECT_EQ(w.Amplitude, waves[n][0]);
        EXPECT_EQ(w.Frequency, waves[n][1]);
        EXPECT_EQ(w.Cycles, (int)waves[n][2]);
        EXPECT_EQ(w.Phase, waves[n][3]);
    }
    // Three flags for each of the spaces 1 to 3, one space after another: space 2, flag 0 is at (2
    // - 1) * 3 + 0 = 3, which is true.
    const bool flags[9] = {false, false, true, true, false, false, false, false, true};
    for (int space = 1; space <= 3; space++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(colour_space_flags(&default_settings, space)[c] != 0, flags[(space - 1) * 3 + c]);
    // A number past the last space yields a null pointer, so a caller must check the result before
    // indexing it.
    EXPECT_EQ(colour_space_flags(&default_settings, 4), nullptr);
}

TEST(SettingsRecord, ConstructionEmptiesTheTexts)
{
    Settings s;
    // Filling the record with non-zero bytes first means that the texts can be empty only if
    // construct_settings wrote the terminators itself.
    memset(&s, 'x', sizeof s);
    construct_settings(&s);
    EXPECT_STREQ(s.settingsname, "");
    EXPECT_STREQ(s.ImageFileName, "");
    EXPECT_STREQ(s.ExternalPaletteFileName, "");
}

TEST(SettingsRecord, AssignmentCopiesEveryFieldAndTerminatesTexts)
{
    Settings src;
    assign_settings(&src, &default_settings);
    memset(src.ImageFileName, 'a', sizeof src.ImageFileName);  // no terminator at all
    // Unlike the default of 96, so a copy holding 255 can only have taken it from src.
    src.Intensity = 255;
    src.ColorSpaceFlags_HSV[2] = 1;

    Settings dst;
    construct_settings(&dst);
    assign_settings(&dst, &src);
    // The source fills its whole array, so the copy has to drop the last character to make room
    // for the terminating zero.
    EXPECT_EQ(strlen(dst.ImageFileName), (size_t)FILE_NAME_SIZE - 1);
    EXPECT_EQ(dst.Intensity, 255);
    EXPECT_EQ(dst.ColorSpaceFlags_HSV[2], 1);
    EXPECT_EQ(dst.GlobalPlasmaSpeed, src.GlobalPlasmaSpeed);
    EXPECT_EQ(memcmp(dst.PlasmaLissajous, src.PlasmaLissajous, sizeof src.PlasmaLissajous), 0);
    EXPECT_STREQ(dst.settingsname, src.settingsname);
}
