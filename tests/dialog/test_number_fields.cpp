// The number fields' texts read back as atof and atol read them: the first
// 12 characters, no clamping, the intensity's low 8 bits.
#include <gtest/gtest.h>

#include "dialog/number_fields.h"

namespace {

TEST(NumberFields, FloatsAreReadFromTheirFirstTwelveCharacters)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"-2.5x", -2.5f},        {"fast", 0.0f},           {"", 0.0f},      {"  7.25", 7.25f},
        {"-1e2", -100.0f},       {"1.23456789012345", 1.2345678901f},
        // A "%f" text of 2e12 (as a float, 1999999991808) comes back through its first 12 digits.
        {"1999999991808.000000", 199999999180.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_float_field(c.text), c.value) << c.text;
    EXPECT_EQ(float_field_text(1.0f), "1.000000");
    EXPECT_EQ(float_field_text(10.0f / 3.0f), "3.333333");
}

TEST(NumberFields, IntensityKeepsTheLowEightBits)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"255", 255}, {"256", 0}, {"300", 44}, {"", 0}, {"-1", 255}, {"123456789012", 123456789012 % 256},
        {"1234567890123", 123456789012 % 256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_intensity_field(c.text), c.value) << c.text;
}

}  // namespace
