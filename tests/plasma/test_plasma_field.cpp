// The per-frame field: source window positions, the sum, the roll byte and
// the intensity fold. The tables are replaced by patterns that make each
// sample tell where it was read from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/wave_tables.h"
#include "settings/settings.h"

namespace {

const float QUARTER_TURN = 1.5707964f;  // sin = 1

class PlasmaField : public ::testing::Test {
protected:
    Settings settings;
    PlasmaState plasma{};

    void SetUp() override
    {
        assign_settings(&settings, &default_settings);
        for (LissajousSettings& l : settings.PlasmaLissajous) {
            l.X.Amplitude = 0.0f;
            l.Y.Amplitude = 0.0f;
        }
        settings.ImageSource = NoImage;
    }
    void TearDown() override { free_wave_tables(&plasma); }

    void build(int width, int height)
    {
        ASSERT_TRUE(build_wave_tables(&plasma, &settings, width, height));
        plasma.roll = 0.0f;
        for (int n = 0; n < 4; n++) {
            plasma.source_phase_x[n] = QUARTER_TURN;
            plasma.source_phase_y[n] = QUARTER_TURN;
        }
    }

    size_t table_bytes() const { return 4 * (size_t)plasma.half_width * plasma.half_height; }

    // Distance table holds f(row, column), sine table holds zeros.
    template <typename F>
    void fill_distance(F f)
    {
        int stride = 2 * plasma.half_width;
        for (int i = 0; i < 2 * plasma.half_height; i++)
            for (int j = 0; j < stride; j++)
                plasma.distance_table[(size_t)i * stride + j] = (uint8_t)f(i, j);
        memset(plasma.sine_table, 0, table_bytes());
    }

    uint8_t sample(int x, int y) const { return plasma.plasma_field[(size_t)y * plasma.half_width + x]; }


    // Source 0's window corner along x (or y), read back from two passes over
    // a distance table holding the low and then the high byte of the column (row).
    int corner(bool rows)
    {
        int bytes[2];
        for (int pass = 0; pass < 2; pass++) {
            int shift = 8 * pass;
            fill_distance([&](int i, int j) { return ((rows ? i : j) >> shift) & 0xFF; });
            compute_plasma_field(&plasma, &settings, false, 0);
            bytes[pass] = sample(0, 0);
        }
        return bytes[0] + 256 * bytes[1];
    }
};

// A 1024 x 768 plasma (512 x 384 samples). The phase is a quarter turn, whose
// sine as a float angle lies just below 1: a full swing stops one short.
TEST_F(PlasmaField, LissajousBoxAndConfinement)
{
    struct Case {
        const char* name;
        int confine;
        float amplitude_x, amplitude_y;
        int x0, y0;
    };
    const Case cases[] = {
        // amp_x 256, amp_y 192: (sin x amplitude + 1) x amp, truncated.
        {"centred", 0, 0.0f, 0.0f, 256, 192},
        {"full swing", 0, 1.0f, 1.0f, 511, 383},
        {"other end", 0, -1.0f, -1.0f, 0, 0},
        {"part way", 0, 0.3f, -0.7f, 332, 57},
        // Confined: amp 192 on both axes, off_x 64, off_y 0.
        {"confined centred", -1, 0.0f, 0.0f, 256, 192},
        {"confined full swing", -1, 1.0f, 1.0f, 447, 383},
        {"confined other end", -1, -1.0f, -1.0f, 64, 0},
        {"confined part way", -1, 0.3f, -0.7f, 313, 57},
        // Out-of-range amplitudes are held at the table's edges.
        {"too large", 0, 3.0f, 2.5f, 512, 384},
        {"too small", 0, -3.0f, -2.5f, 0, 0},
        {"confined too large", -1, 3.0f, 2.5f, 512, 384},
        {"not a number", 0, NAN, NAN, 0, 0},
    };
    build(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.ConfineLissajoussesToSquare = c.confine;
        settings.PlasmaLissajous[0].X.Amplitude = c.amplitude_x;
        settings.PlasmaLissajous[0].Y.Amplitude = c.amplitude_y;
        EXPECT_EQ(corner(false), c.x0);
        EXPECT_EQ(corner(true), c.y0);
    }
}

// A tall plasma is confined along y: 64 x 192 samples, amp 32, off_y 64.
TEST_F(PlasmaField, ConfinementOfATallPlasma)
{
    build(128, 384);
    settings.ConfineLissajoussesToSquare = -1;
    settings.PlasmaLissajous[0].X.Amplitude = -1.0f;
    settings.PlasmaLissajous[0].Y.Amplitude = -1.0f;
    EXPECT_EQ(corner(false), 0);
    EXPECT_EQ(corner(true), 64);
    settings.PlasmaLissajous[0].X.Amplitude = 0.0f;
    settings.PlasmaLissajous[0].Y.Amplitude = 0.0f;
    EXPECT_EQ(corner(false), 32);
    EXPECT_EQ(corner(true), 96);
}

// Every source contributes its own window; the sum and the roll wrap in 8 bits.
TEST_F(PlasmaField, SumOfFourWindowsAndRoll)
{
    build(16, 8);  // 8 x 4 samples, tables 16 x 8
    settings.PlasmaLissajous[1].X.Amplitude = 0.8f;   // sine window at x 7 (1.8 x 4)
    settings.PlasmaLissajous[2].Y.Amplitude = -1.0f;  // sine window at y 0
    int stride = 16;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 16; j++) {
            plasma.distance_table[i * stride + j] = (uint8_t)(100 + j);
            plasma.sine_table[i * stride + j] = (uint8_t)(10 * i + j);
        }
    struct Case {
        float roll;
        int roll_byte;
    };
    const Case cases[] = {{0.0f, 0}, {-1.5f, 255}, {255.9f, 255}, {-255.5f, 1}, {44.0f, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        plasma.roll = c.roll;
        compute_plasma_field(&plasma, &settings, false, 0);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++) {
                // Windows: source 0 at (4, 2), 1 at (7, 2), 2 at (4, 0), 3 at (4, 2).
                int v = (100 + 4 + x) + (10 * (2 + y) + 7 + x) + (10 * y + 4 + x) + (10 * (2 + y) + 4 + x) + c.roll_byte;
                ASSERT_EQ(sample(x, y), v & 0xFF) << x << "," << y;
            }
    }
}

// The intensity triangle: stored bytes for a sum v at intensity I, read as
// signed with an image and as colour indices without.
TEST_F(PlasmaField, IntensityFold)
{
    struct Case {
        int v;
        int image_96, plain_96, image_255, plain_255;
    };
    const Case cases[] = {
        {0, -48, 79, -127, 0},      {64, 0, 127, 0, 127},   {127, 47, 174, 126, 253},
        {128, 47, 174, 127, 254},   {192, -1, 126, -1, 126}, {255, -48, 79, -127, 0},
    };
    build(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        fill_distance([&](int, int) { return c.v; });
        struct Run {
            int image_source;
            uint8_t intensity;
            int expected;
            bool is_signed;
        };
        const Run runs[] = {
            {ImageFile, 96, c.image_96, true},  {NoImage, 96, c.plain_96, false},
            {BuiltInImage, 255, c.image_255, true}, {NoImage, 255, c.plain_255, false},
            // Intensity 0: the base alone; off: the sum itself.
            {ImageFile, 0, 0, true}, {NoImage, 0, 127, false},
        };
        for (const Run& r : runs) {
            settings.ImageSource = r.image_source;
            compute_plasma_field(&plasma, &settings, true, r.intensity);
            int got = r.is_signed ? (int)(int8_t)sample(1, 1) : sample(1, 1);
            EXPECT_EQ(got, r.expected) << "source " << r.image_source << ", I " << (int)r.intensity;
        }
        compute_plasma_field(&plasma, &settings, false, 96);
        EXPECT_EQ(sample(1, 1), c.v);
    }
}

// A 2 x 2 plasma: amp 0, so every window sits at (0, 0), the table element
// at dx = dy = 1: r = sqrt(18) - 4 = 0.2426. With the default seeds (scale
// 0.01, k1 500, k2 10.526) that is 121 and trunc((sin(2.554) + 1) x 90) = 139.
TEST_F(PlasmaField, TwoByTwoPlasma)
{
    build(2, 2);
    compute_plasma_field(&plasma, &settings, false, 0);
    EXPECT_EQ(plasma.distance_table[0], 121);
    EXPECT_EQ(plasma.sine_table[0], 139);
    EXPECT_EQ(sample(0, 0), (121 + 3 * 139) & 0xFF);
}

}  // namespace
