// Motion in time: phases, roll, colour waves, the time unit and the intensity rise.
#include <gtest/gtest.h>

#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "settings/settings.h"

namespace {

// Steps a zeroed motion state through time with known speeds and compares the resulting phases,
// roll and intensity with values worked out by hand. Default settings are loaded before each test,
// which then overrides the ones it depends on. Source and colour wave speeds start at 0, so a
// phase moves only where a test gives it a speed. The intensity tests must call the reset before
// the first advance, because the reset sets the starting level and the step that later advances
// use.
class PlasmaMotion : public ::testing::Test {
protected:
    Settings settings;
    PlasmaState plasma{};

    void SetUp() override
    {
        assign_settings(&settings, &default_settings);
        plasma = PlasmaState{};
    }
};

TEST_F(PlasmaMotion, RollWrapsKeepingItsSign)
{
    struct Case {
        float speed, dt, start, expected;
    };
    // Every product and remainder here is exact in a float, which is why the roll can be compared
    // without a tolerance: 250 + 10 = 260 wraps to 4.
    const Case cases[] = {
        {1.5f, 200.0f, 0.0f, 44.0f},     // 300 mod 256
        {-1.5f, 200.0f, 0.0f, -44.0f},   // fmod keeps the sign
        {1.0f, 0.0f, 17.25f, 17.25f},    // a zero step changes nothing
        {1.0f, 10.0f, 250.0f, 4.0f},
    };
    for (const Case& c : cases) {
        settings.PlasmaRollSpeed = c.speed;
        plasma.roll = c.start;
        advance_plasma(&plasma, &settings, c.dt);
        EXPECT_EQ(plasma.roll, c.expected) << c.speed << " x " << c.dt;
    }
}

TEST_F(PlasmaMotion, PhasesMoveBySpeedTimesStep)
{
    // Speeds are multiples of a quarter so that the later step of 4 gives whole numbers: source 2
    // moves 0.75 x 4 = 3, from 1 to 4, and each y phase moves -2, from 2 to 0.
    for (int n = 0; n < 4; n++) {
        plasma.source_speed_x[n] = 0.25f * (n + 1);
        plasma.source_speed_y[n] = -0.5f;
        plasma.source_phase_x[n] = 1.0f;
        plasma.source_phase_y[n] = 2.0f;
    }
    advance_plasma(&plasma, &settings, 0.0f);
    EXPECT_EQ(plasma.source_phase_x[3], 1.0f);
    EXPECT_EQ(plasma.source_phase_y[3], 2.0f);
    advance_plasma(&plasma, &settings, 4.0f);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(plasma.source_phase_x[n], 1.0f + (n + 1));
        EXPECT_EQ(plasma.source_phase_y[n], 0.0f);
    }
}

// Ticks at the refresh rate become 1/60 s units, scaled by the speeds.
TEST_F(PlasmaMotion, AdvanceTimeConvertsTicksToTimeUnits)
{
    struct Case {
        int rate;
        float global, plasma_speed, colour_speed, ticks;
        int image_source, palette_source;
        float expected_units, expected_colour_units;
    };
    // The 75 Hz row works out as 5 x 60 / 75 = 4 units; global 2 x plasma 0.5 leaves 4, while
    // global 2 x colour 4 makes 32.
    const Case cases[] = {
        {60, 1.0f, 1.0f, 1.0f, 3.0f, NoImage, FunkyPalette, 3.0f, 3.0f},
        {120, 1.0f, 1.0f, 1.0f, 3.0f, NoImage, FunkyPalette, 1.5f, 1.5f},
        {75, 2.0f, 0.5f, 4.0f, 5.0f, NoImage, FunkyPalette, 4.0f, 32.0f},
        // The colour waves move only for the funky palette without an image.
        {60, 1.0f, 1.0f, 1.0f, 2.0f, NoImage, SimplePalette, 2.0f, 0.0f},
        {60, 1.0f, 1.0f, 1.0f, 2.0f, ImageFile, FunkyPalette, 2.0f, 0.0f},
        // No rate reported: the 60 Hz fall-back.
        {0, 1.0f, 1.0f, 1.0f, 2.0f, NoImage, FunkyPalette, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        plasma = PlasmaState{};
        settings.GlobalSpeed = c.global;
        settings.GlobalPlasmaSpeed = c.plasma_speed;
        settings.GlobalPlasmaColourSpeed = c.colour_speed;
        settings.ImageSource = c.image_source;
        settings.PaletteSource = c.palette_source;
        // Speeds of 1 on a state starting at 0 make the roll and both phases read directly as
        // elapsed units.
        settings.PlasmaRollSpeed = 1.0f;
        plasma.source_speed_y[2] = 1.0f;
        plasma.colour_wave_speed[1] = 1.0f;
        advance_time(&plasma, &settings, c.ticks, c.rate);
        EXPECT_FLOAT_EQ(plasma.roll, c.expected_units);
        EXPECT_FLOAT_EQ(plasma.source_phase_y[2], c.expected_units);
        EXPECT_FLOAT_EQ(plasma.colour_wave_phase[1], c.expected_colour_units);
    }
}

TEST_F(PlasmaMotion, ColourWavesStartFromTheirSettings)
{
    // Start angles are in degrees, so wave 1 begins at 90, a quarter turn in radians. The expected
    // speed is about 0.143239 x 2 pi / 60 radians per time unit.
    for (int i = 0; i < 3; i++)
        settings.PlasmaColourSpaceStimulationWave[i] = {1.0f, 0.143239f, 1, 90.0f * i};
    init_colour_waves(&plasma, &settings);
    EXPECT_EQ(plasma.colour_wave_phase[0], 0.0f);
    EXPECT_EQ(plasma.colour_wave_phase[1], 1.5707964f);
    EXPECT_NEAR(plasma.colour_wave_speed[2], 0.014999954, 0.5e-9);
    advance_colour_waves(&plasma, 10.0f);
    EXPECT_NEAR(plasma.colour_wave_phase[1], 1.5707964 + 0.14999954, 1e-6);
}

struct RiseCase {
    const char* name;
    int intensity;
    float rise_time;
    int full_wrap;
    int start;  // right after the reset
    // (ticks advanced so far, intensity expected then)
    struct Point {
        // Ticks count from the reset, not from the previous point, so they must ascend within a
        // row.
        int ticks, intensity;
    } points[3];
};

TEST_F(PlasmaMotion, IntensityRise)
{
    const RiseCase cases[] = {
        // One step every 2 x 60 / 96 = 1.25 ticks.
        {"96 over 2 s", 96, 2.0f, 0, 0, {{1, 0}, {60, 48}, {120, 96}}},
        {"stays at the target", 96, 2.0f, 0, 0, {{120, 96}, {500, 96}, {1000, 96}}},
        {"no rise time", 96, 0.0f, 0, 96, {{1, 96}, {60, 96}, {120, 96}}},
        {"full intensity wrap", 96, 2.0f, -1, 96, {{1, 96}, {60, 96}, {120, 96}}},
        {"zero intensity", 0, 2.0f, 0, 0, {{1, 0}, {60, 0}, {120, 0}}},
        // A negative step: the first advance jumps straight to the target.
        {"negative rise time", 96, -2.0f, 0, 0, {{1, 96}, {2, 96}, {120, 96}}},
    };
    for (const RiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state keeps the level and gathered ticks of one row out of the next.
        plasma = PlasmaState{};
        settings.Intensity = (uint8_t)c.intensity;
        settings.IntensityRiseTime = c.rise_time;
        settings.FullIntensityWrap = c.full_wrap;
        reset_intensity(&plasma, &settings, 60);
        EXPECT_EQ(get_current_intensity(&plasma), c.start);
        EXPECT_NE(plasma.intensity_changed, 0);
        int ticks = 0;
        for (const RiseCase::Point& p : c.points) {
            while (ticks < p.ticks) {
                // Single ticks are shorter than the 1.25 tick step, so the level reaches 48 after
                // 60 ticks only if the remainder is carried from call to call.
                advance_intensity(&plasma, &settings, 1.0f);
                ticks++;
            }
            EXPECT_EQ(get_current_intensity(&plasma), p.intensity) << "after " << p.ticks << " ticks";
        }
    }
}

TEST_F(PlasmaMotion, LongPauseRisesSeveralStepsAndKeepsTheRest)
{
    settings.Intensity = 96;
    settings.IntensityRiseTime = 2.0f;
    settings.FullIntensityWrap = 0;
    reset_intensity(&plasma, &settings, 60);
    // The reset leaves this flag set; clearing it lets the checks below see what the advances
    // alone do.
    plasma.intensity_changed = 0;

    advance_intensity(&plasma, &settings, 1.0f);  // below one step: gathered only
    EXPECT_EQ(get_current_intensity(&plasma), 0);
    EXPECT_EQ(plasma.intensity_changed, 0);

    advance_intensity(&plasma, &settings, 5.0f);  // 6 ticks: 4 steps of 1.25, 1 left over
    EXPECT_EQ(get_current_intensity(&plasma), 4);
    EXPECT_FLOAT_EQ(plasma.intensity_accumulator, 1.0f);
    EXPECT_NE(plasma.intensity_changed, 0);

    // Some 80000 steps are due but only 92 remain, so the rise has to stop at the target rather
    // than overshoot or wrap in 8 bits.
    advance_intensity(&plasma, &settings, 100000.0f);  // never past the target
    EXPECT_EQ(get_current_intensity(&plasma), 96);
}

}  // namespace
