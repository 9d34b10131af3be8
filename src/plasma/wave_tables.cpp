#include "plasma/wave_tables.h"

#include <cmath>
#include <cstdlib>

#include "plasma/int16_byte.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"
#include "settings/settings.h"

namespace {

// Both tables share r = sqrt(dx^2 + dy^2 + 16) - 4, which softens the centre.
long double softened_radius(int dx, int dy)
{
    long double squares = (long double)((long long)dx * dx + (long long)dy * dy + 16);
    return std::sqrt(squares) - 4.0L;
}

void fill_distance_table(uint8_t* table, int half_width, int half_height, float k)
{
    for (int i = 0; i < 2 * half_height; i++) {
        int dy = half_height - i;
        for (int j = 0; j < 2 * half_width; j++)
            *table++ = int16_low_byte(softened_radius(half_width - j, dy) * k);
    }
}

void fill_sine_table(uint8_t* table, int half_width, int half_height, float k)
{
    for (int i = 0; i < 2 * half_height; i++) {
        int dy = half_height - i;
        for (int j = 0; j < 2 * half_width; j++) {
            long double angle = softened_radius(half_width - j, dy) * k;
            // sin of an infinite or NaN angle is NaN, which stores 0.
            long double v = ((long double)std::sin((double)angle) + 1.0L) * 90.0L;
            *table++ = int16_low_byte(v);
        }
    }
}

}  // namespace

float wave_table_scale(int half_height, float multiplier)
{
    return (float)((long double)half_height / 100.0L * multiplier);
}

float wave_number(float scale, float seed)
{
    return (float)(1.0L / ((long double)scale * seed));
}

bool build_wave_tables(PlasmaState* plasma, const Settings* settings, int width, int height)
{
    const Settings& s = *settings;
    plasma->half_width = (width + 1) >> 1;
    plasma->half_height = (height + 1) >> 1;
    if (plasma->half_width <= 0 || plasma->half_height <= 0)
        return false;
    size_t samples = (size_t)plasma->half_width * (size_t)plasma->half_height;

    float scale = wave_table_scale(plasma->half_height, s.GlobalPlasmaSeedMultiplier);

    plasma->plasma_field = (uint8_t*)std::malloc(samples);
    if (!plasma->plasma_field)
        return false;

    float k1 = wave_number(scale, s.PlasmaSeed1);
    plasma->distance_table = (uint8_t*)std::malloc(4 * samples);
    if (!plasma->distance_table)
        return false;
    fill_distance_table(plasma->distance_table, plasma->half_width, plasma->half_height, k1);

    float k2 = wave_number(scale, s.PlasmaSeed2);
    plasma->sine_table = (uint8_t*)std::malloc(4 * samples);
    if (!plasma->sine_table)
        return false;
    fill_sine_table(plasma->sine_table, plasma->half_width, plasma->half_height, k2);

    start_plasma_motion(plasma, &s);
    return true;
}

void free_wave_tables(PlasmaState* plasma)
{
    if (plasma->distance_table) {
        std::free(plasma->distance_table);
        plasma->distance_table = nullptr;
    }
    if (plasma->sine_table) {
        std::free(plasma->sine_table);
        plasma->sine_table = nullptr;
    }
    if (plasma->plasma_field) {
        std::free(plasma->plasma_field);
        plasma->plasma_field = nullptr;
    }
}

uint8_t* get_plasma_field(const PlasmaState* plasma)
{
    return plasma->plasma_field;
}
