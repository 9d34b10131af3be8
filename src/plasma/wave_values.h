// One sample of each wave table, from its offset to the centre.
#pragma once

#include <cmath>
#include <cstdint>

#include "plasma/int16_byte.h"

// Both tables share r = sqrt(dx^2 + dy^2 + 16) - 4, which softens the centre.
inline long double softened_radius(int dx, int dy)
{
    long double squares = (long double)((long long)dx * dx + (long long)dy * dy + 16);
    return std::sqrt(squares) - 4.0L;
}

inline uint8_t distance_sample(long double r, float k)
{
    return int16_low_byte(r * k);
}

inline uint8_t sine_sample(long double r, float k)
{
    long double angle = r * k;
    // sin of an infinite or NaN angle is NaN, which stores 0.
    long double v = ((long double)std::sin((double)angle) + 1.0L) * 90.0L;
    return int16_low_byte(v);
}
