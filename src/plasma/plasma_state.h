// The plasma of one run: wave tables, field, phases, roll, intensity.
#pragma once

#include <cstdint>

// The engine's time unit is 1/60 s.
const float TIME_UNITS_PER_SECOND = 60.0f;

struct PlasmaState {
    int half_width;   // (plasma width + 1) >> 1
    int half_height;  // (plasma height + 1) >> 1
    uint8_t* plasma_field;    // half_width x half_height samples
    uint8_t* distance_table;  // (2 half_width) x (2 half_height)
    uint8_t* sine_table;      // same shape
    float source_speed_x[4], source_speed_y[4];  // radians per time unit
    float source_phase_x[4], source_phase_y[4];  // radians, never wrapped
    float roll;                                  // -256 < roll < 256
    uint8_t current_intensity;
    float intensity_accumulator;
    float intensity_step;  // ticks per intensity step
    int intensity_changed;  // 0 or -1
    float colour_wave_speed[3];
    float colour_wave_phase[3];
};
