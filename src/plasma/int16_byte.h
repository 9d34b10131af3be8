// The low byte of a value truncated toward zero to a signed 16-bit integer.
#pragma once

#include <cstdint>

// Values outside the 16-bit range, and NaN, give the 16-bit "indefinite"
// value -32768, whose low byte is 0. The range is checked before converting,
// since converting an out-of-range float to an integer is undefined.
inline uint8_t int16_low_byte(long double v)
{
    if (!(v > -32769.0L && v < 32768.0L))
        return 0;
    return (uint8_t)(int)v;
}
