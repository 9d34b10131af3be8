// The moving state of the plasma and the per-frame field.
#pragma once

#include <cstdint>

#include "plasma/plasma_state.h"
#include "settings/settings.h"

// The sources' speeds and starting phases from the settings, and no roll.
void start_plasma_motion(PlasmaState* plasma, const Settings* s);
// Advances motion, colour waves and intensity by `ticks` ticks of a timer
// running at `tick_rate` Hz.
void advance_time(PlasmaState* plasma, const Settings* s, float ticks, int tick_rate);
void advance_plasma(PlasmaState* plasma, const Settings* s, float dt);  // dt in time units (1/60 s)
void advance_colour_waves(PlasmaState* plasma, float dt);               // dt in time units
void init_colour_waves(PlasmaState* plasma, const Settings* s);
void reset_intensity(PlasmaState* plasma, const Settings* s, int tick_rate);
void advance_intensity(PlasmaState* plasma, const Settings* s, float ticks);
uint8_t get_current_intensity(const PlasmaState* plasma);
// Fills plasma_field for the current phases and roll.
void compute_plasma_field(PlasmaState* plasma, const Settings* s, bool applies_intensity, uint8_t intensity);
