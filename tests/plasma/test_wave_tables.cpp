// Wave tables: the 1024 x 768 worked values, rounding of odd sizes, the
// 16-bit conversion of out-of-range products, freeing, and the symmetric fill
// against every sample worked out on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"
#include "plasma/wave_tables.h"
#include "settings/settings.h"
#include "split_rows.h"

namespace {

class WaveTables : public ::testing::Test {
protected:
    Settings settings;
    PlasmaState plasma{};

    void SetUp() override { assign_settings(&settings, &default_settings); }
    void TearDown() override { free_wave_tables(&plasma); }

    // Table value `dx` columns left of the centre, along the centre row.
    uint8_t centre_row(const uint8_t* table, int dx)
    {
        int stride = 2 * plasma.half_width;
        return table[(size_t)plasma.half_height * stride + plasma.half_width - dx];
    }
};

TEST_F(WaveTables, WorkedValuesFor1024x768)
{
    settings.GlobalPlasmaSeedMultiplier = 1.0f;
    settings.PlasmaSeed1 = 0.2f;
    settings.PlasmaSeed2 = 9.5f;

    float scale = wave_table_scale(384, 1.0f);
    EXPECT_FLOAT_EQ(scale, 3.84f);
    EXPECT_EQ(wave_number(scale, 0.2f), 1.3020834f);
    EXPECT_NEAR(wave_number(scale, 9.5f), 0.02741228, 0.5e-8);

    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 1024, 768));
    EXPECT_EQ(plasma.half_width, 512);
    EXPECT_EQ(plasma.half_height, 384);

    struct Case {
        int pixels;
        int distance;
        int sine;
    };
    const Case cases[] = {{0, 0, 90}, {1, 0, 90}, {2, 0, 91}, {3, 1, 92}, {10, 8, 106}, {100, 125, 133}, {200, 255, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(centre_row(plasma.distance_table, c.pixels), c.distance);
        EXPECT_EQ(centre_row(plasma.sine_table, c.pixels), c.sine);
        // The pattern is radial: the same distance to the right, above and below.
        EXPECT_EQ(centre_row(plasma.distance_table, -c.pixels), c.distance);
        int stride = 2 * plasma.half_width;
        EXPECT_EQ(plasma.sine_table[(size_t)(plasma.half_height - c.pixels) * stride + plasma.half_width], c.sine);
    }
    EXPECT_EQ(plasma.roll, 0.0f);
}

TEST_F(WaveTables, SourceSpeedsAndPhases)
{
    EXPECT_NEAR(angular_speed(0.143239f), 0.014999954, 0.5e-9);
    EXPECT_EQ(degrees_to_radians(90.0f), 1.5707964f);

    for (int n = 0; n < 4; n++) {
        settings.PlasmaLissajous[n].X = {1.0f, 0.143239f * (n + 1), 90.0f};
        settings.PlasmaLissajous[n].Y = {1.0f, 0.0f, -180.0f * n};
    }
    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 64, 48));
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        // 0.143239 cycles per second is 0.9 radians per second.
        EXPECT_NEAR(plasma.source_speed_x[n], 0.015 * (n + 1), 1e-7 * (n + 1));
        EXPECT_EQ(plasma.source_phase_x[n], 1.5707964f);
        EXPECT_EQ(plasma.source_speed_y[n], 0.0f);
        EXPECT_NEAR(plasma.source_phase_y[n], -3.14159265 * n, 1e-6 * (n + 1));
    }
}

TEST_F(WaveTables, OddSizesRoundUpToTheSameTables)
{
    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 1024, 768));
    size_t bytes = 4 * (size_t)plasma.half_width * plasma.half_height;
    std::vector<uint8_t> even_distance(plasma.distance_table, plasma.distance_table + bytes);
    std::vector<uint8_t> even_sine(plasma.sine_table, plasma.sine_table + bytes);
    free_wave_tables(&plasma);

    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 1023, 767));
    EXPECT_EQ(plasma.half_width, 512);
    EXPECT_EQ(plasma.half_height, 384);
    EXPECT_EQ(std::vector<uint8_t>(plasma.distance_table, plasma.distance_table + bytes), even_distance);
    EXPECT_EQ(std::vector<uint8_t>(plasma.sine_table, plasma.sine_table + bytes), even_sine);
}

TEST_F(WaveTables, TwoByTwoPlasmaHasOneSample)
{
    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 2, 2));
    EXPECT_EQ(plasma.half_width, 1);
    EXPECT_EQ(plasma.half_height, 1);
    ASSERT_NE(get_plasma_field(&plasma), nullptr);
    EXPECT_EQ(get_plasma_field(&plasma), plasma.plasma_field);
    // Element (1, 1) is the centre, built from r = 0.
    EXPECT_EQ(plasma.distance_table[3], 0);
    EXPECT_EQ(plasma.sine_table[3], 90);
}

// Products outside the 16-bit range, or NaN, store 0; in range, the low byte
// of the truncated value, negative values included.
TEST_F(WaveTables, SixteenBitConversionOfTheProducts)
{
    struct Case {
        const char* name;
        float multiplier, seed1, seed2;
        int distance_at_3;   // 3 pixels from the centre: r = 1
        int distance_at_50;  // 50 pixels: r = sqrt(2516) - 4 = 46.159...
        int sine_at_3;
    };
    const Case cases[] = {
        // k1 = 1 / (0.32 x 0.01) = 312.5: 312 and 14424 (low byte 88).
        {"small seed", 1.0f, 0.01f, 9.5f, 312 & 0xFF, 14424 & 0xFF, -1},
        // k1 = 1 / (0.32 x 0.0001) = 31250: 31250, then 1442469 overflows.
        {"overflow", 1.0f, 0.0001f, 9.5f, 31250 & 0xFF, 0, -1},
        // k = infinite: r = 0 gives NaN, the rest infinity: all zeros.
        {"zero multiplier", 0.0f, 0.2f, 9.5f, 0, 0, 0},
        // k1 = -1 / 0.32 = -3.125: -3 stores 253, -144 stores 112.
        {"negative seed", 1.0f, -1.0f, 9.5f, 253, 112, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.GlobalPlasmaSeedMultiplier = c.multiplier;
        settings.PlasmaSeed1 = c.seed1;
        settings.PlasmaSeed2 = c.seed2;
        ASSERT_TRUE(build_wave_tables(&plasma, &settings, 128, 64));  // half height 32: scale 0.32
        EXPECT_EQ(centre_row(plasma.distance_table, 3), c.distance_at_3);
        EXPECT_EQ(centre_row(plasma.distance_table, 50), c.distance_at_50);
        if (c.sine_at_3 >= 0) {
            EXPECT_EQ(centre_row(plasma.sine_table, 3), c.sine_at_3);
        }
        free_wave_tables(&plasma);
    }
}

TEST_F(WaveTables, FreeingIsSafeTwiceAndOnNothing)
{
    free_wave_tables(&plasma);
    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 10, 10));
    free_wave_tables(&plasma);
    EXPECT_EQ(plasma.plasma_field, nullptr);
    EXPECT_EQ(plasma.distance_table, nullptr);
    EXPECT_EQ(plasma.sine_table, nullptr);
    free_wave_tables(&plasma);
}

// Each sample worked out once for all four quadrants, the rows spread in
// every way: the very tables of every sample worked out on its own, for odd
// and even half sizes, and wave numbers whose products leave the 16-bit
// range, are infinite or negative.
TEST(WaveTableSymmetry, SameTablesAsEverySampleWorkedOut)
{
    Settings settings;
    assign_settings(&settings, &default_settings);
    const float scale_1080 = wave_table_scale(540, settings.GlobalPlasmaSeedMultiplier);
    const float k1_1080 = wave_number(scale_1080, settings.PlasmaSeed1);
    const float k2_1080 = wave_number(scale_1080, settings.PlasmaSeed2);
    struct Case {
        int half_width, half_height;
        float k1, k2;
    };
    const Case cases[] = {
        {1, 1, 1.3020834f, 0.02741228f},
        {2, 1, 1.3020834f, 0.02741228f},
        {1, 4, 1.3020834f, 0.02741228f},
        {7, 5, 312.5f, 9.5f},
        {33, 17, 31250.0f, 1.0e6f},
        {20, 9, INFINITY, -3.125f},
        {641, 361, k1_1080, k2_1080},
        {960, 540, k1_1080, k2_1080},
    };
    for (const Case& c : cases) {
        const size_t bytes = 4 * (size_t)c.half_width * c.half_height;
        std::vector<uint8_t> distance(bytes), sine(bytes);
        fill_wave_tables_reference(distance.data(), sine.data(), c.half_width, c.half_height, c.k1, c.k2);
        for (const NamedRowWork& spread : ROW_WORKS) {
            SCOPED_TRACE(testing::Message() << c.half_width << " x " << c.half_height << ", k " << c.k1 << " and "
                                            << c.k2 << ", " << spread.name);
            std::vector<uint8_t> d(bytes, 0xA5), s(bytes, 0x5A);
            fill_wave_tables(d.data(), s.data(), c.half_width, c.half_height, c.k1, c.k2, spread.work);
            EXPECT_TRUE(d == distance);
            EXPECT_TRUE(s == sine);
        }
    }
}

}  // namespace
