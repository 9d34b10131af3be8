// The moving state of the plasma and the per-frame field.
#pragma once

#include <cstdint>

// Advances motion, colour waves and intensity by `ticks` ticks of a timer
// running at `refresh_rate` Hz.
void advance_time(float ticks, int refresh_rate);
void advance_plasma(float dt);        // dt in time units (1/60 s)
void advance_colour_waves(float dt);  // dt in time units
void init_colour_waves();
void reset_intensity(int refresh_rate);
void advance_intensity(float ticks);
uint8_t get_current_intensity();
// Fills plasma_field for the current phases and roll.
void compute_plasma_field(bool applies_intensity, uint8_t intensity);
