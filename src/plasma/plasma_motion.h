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
// What the field of the current phases and roll is summed from: each
// source's window (its top-left sample) in its table, and the fold. The
// processor's field and the GPU's shaders both read it.
struct FieldSources {
    int window_x[4], window_y[4];  // source 0 in the distance table, 1-3 in the sine table
    uint8_t roll;
    bool folds;         // through the intensity triangle
    uint8_t base;       // fold: lifted by base ...
    uint8_t intensity;  // ... after scaling by intensity / 256
};
FieldSources field_sources(const PlasmaState* plasma, const Settings* s, bool applies_intensity, uint8_t intensity);
// Fills plasma_field for the current phases and roll.
void compute_plasma_field(PlasmaState* plasma, const Settings* s, bool applies_intensity, uint8_t intensity);
