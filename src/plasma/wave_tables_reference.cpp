// The wave tables one sample at a time, every sample worked out: the
// reference the symmetric fill is compared with.
#include "plasma/wave_tables.h"
#include "plasma/wave_values.h"

void fill_wave_tables_reference(uint8_t* distance, uint8_t* sine, int half_width, int half_height, float k1, float k2)
{
    for (int i = 0; i < 2 * half_height; i++) {
        int dy = half_height - i;
        for (int j = 0; j < 2 * half_width; j++) {
            *distance++ = distance_sample(softened_radius(half_width - j, dy), k1);
            *sine++ = sine_sample(softened_radius(half_width - j, dy), k2);
        }
    }
}
