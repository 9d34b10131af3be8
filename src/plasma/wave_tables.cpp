// The wave tables and the field buffer of a plasma.
#include "plasma/wave_tables.h"

#include <cstdlib>
#include <cstring>

#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"
#include "plasma/wave_values.h"
#include "settings/settings.h"
#include "system/large_buffers.h"

namespace {

struct WaveRows {
    uint8_t* distance;
    uint8_t* sine;
    int half_width, half_height;
    float k1, k2;
};

// The samples depend on dx^2 + dy^2 alone, so each is worked out once: for
// |dx| = t and dy >= 0, in the top half and the centre row (rows 0 ...
// half_height, dy = half_height - row). A row keeps sample t at column
// half_width + t, and t = half_width at column 0. First pass: each row works
// out its samples from t = dy on (all of them where dy > half_width); the
// rest, t < dy, are sample dy of the row whose dy is t, taken in the second
// pass, which then mirrors the row leftwards and below the centre. In the
// second pass a row writes only its columns below half_width + dy, from 1
// on, and the rows beneath the centre, while the rows it reads are read
// from column half_width + dy on or at column 0: the passes' rows may run
// on any threads.
void worked_out_rows(void* arg, int begin, int end)
{
    const WaveRows& w = *(const WaveRows*)arg;
    const size_t stride = 2 * (size_t)w.half_width;
    for (int i = begin; i < end; i++) {
        const int dy = w.half_height - i;
        uint8_t* distance = w.distance + (size_t)i * stride;
        uint8_t* sine = w.sine + (size_t)i * stride;
        for (int t = dy <= w.half_width ? dy : 0; t <= w.half_width; t++) {
            const long double r = softened_radius(t, dy);
            const size_t column = t < w.half_width ? (size_t)(w.half_width + t) : 0;
            distance[column] = distance_sample(r, w.k1);
            sine[column] = sine_sample(r, w.k2);
        }
    }
}

void completed_rows(void* arg, int begin, int end)
{
    const WaveRows& w = *(const WaveRows*)arg;
    const size_t stride = 2 * (size_t)w.half_width;
    for (int i = begin; i < end; i++) {
        const int dy = w.half_height - i;
        uint8_t* distance = w.distance + (size_t)i * stride;
        uint8_t* sine = w.sine + (size_t)i * stride;
        if (dy <= w.half_width) {
            const size_t column = dy < w.half_width ? (size_t)(w.half_width + dy) : 0;
            for (int t = 0; t < dy; t++) {
                const size_t row = (size_t)(w.half_height - t) * stride;
                distance[w.half_width + t] = w.distance[row + column];
                sine[w.half_width + t] = w.sine[row + column];
            }
        }
        for (int t = 1; t < w.half_width; t++) {
            distance[w.half_width - t] = distance[w.half_width + t];
            sine[w.half_width - t] = sine[w.half_width + t];
        }
        if (i > 0 && i < w.half_height) {
            const size_t mirror = (size_t)(2 * w.half_height - i) * stride;
            memcpy(w.distance + mirror, distance, stride);
            memcpy(w.sine + mirror, sine, stride);
        }
    }
}

}  // namespace

void fill_wave_tables(uint8_t* distance, uint8_t* sine, int half_width, int half_height, float k1, float k2,
                      const RowWork* work)
{
    WaveRows rows{distance, sine, half_width, half_height, k1, k2};
    for_rows(work, half_height + 1, worked_out_rows, &rows);
    for_rows(work, half_height + 1, completed_rows, &rows);
}

float wave_table_scale(int half_height, float multiplier)
{
    return (float)((long double)half_height / 100.0L * multiplier);
}

float wave_number(float scale, float seed)
{
    return (float)(1.0L / ((long double)scale * seed));
}

bool build_wave_tables(PlasmaState* plasma, const Settings* settings, int width, int height, const RowWork* work)
{
    const Settings& s = *settings;
    plasma->half_width = (width + 1) >> 1;
    plasma->half_height = (height + 1) >> 1;
    if (plasma->half_width <= 0 || plasma->half_height <= 0)
        return false;
    size_t samples = (size_t)plasma->half_width * (size_t)plasma->half_height;

    float scale = wave_table_scale(plasma->half_height, s.GlobalPlasmaSeedMultiplier);

    plasma->plasma_field = (uint8_t*)allocate_large(samples);
    if (!plasma->plasma_field)
        return false;

    plasma->distance_table = (uint8_t*)allocate_large(4 * samples);
    if (!plasma->distance_table)
        return false;
    plasma->sine_table = (uint8_t*)allocate_large(4 * samples);
    if (!plasma->sine_table)
        return false;
    fill_wave_tables(plasma->distance_table, plasma->sine_table, plasma->half_width, plasma->half_height,
                     wave_number(scale, s.PlasmaSeed1), wave_number(scale, s.PlasmaSeed2), work);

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
