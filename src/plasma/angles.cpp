/*
 * Converts cycles per second to radians per time unit, and degrees to radians, in long double
 * until the final rounding to float.
 */
#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"

namespace {

const long double TWO_PI = 6.283185307179586476925286766559L;
const float RADIANS_PER_DEGREE = 0.017453292f;

}  // namespace

float angular_speed(float cycles_per_second)
{
    return (float)(TWO_PI * cycles_per_second / TIME_UNITS_PER_SECOND);
}

float degrees_to_radians(float degrees)
{
    return (float)((long double)degrees * RADIANS_PER_DEGREE);
}
