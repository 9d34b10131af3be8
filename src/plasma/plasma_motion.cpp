/*
 * Moves the source phases, roll, colour waves and intensity from frame to frame.
 * start_plasma_motion, init_colour_waves and reset_intensity set the starting values and speeds,
 * and must come before advance_time, which converts timer ticks to time units and passes a scaled
 * step to each part. Intensity is the exception: it counts plain ticks, so the speed settings do
 * not affect its rise.
 */
#include "plasma/plasma_motion.h"

#include <cmath>

#include "plasma/plasma_state.h"
#include "plasma/wave_numbers.h"
#include "settings/settings.h"

void start_plasma_motion(PlasmaState* plasma, const Settings* s)
{
    for (int n = 0; n < 4; n++) {
        const LissajousSettings& l = s->PlasmaLissajous[n];
        plasma->source_speed_x[n] = angular_speed(l.X.Frequency);
        plasma->source_phase_x[n] = degrees_to_radians(l.X.Phase);
        plasma->source_speed_y[n] = angular_speed(l.Y.Frequency);
        plasma->source_phase_y[n] = degrees_to_radians(l.Y.Phase);
    }
    plasma->roll = 0.0f;
}

void advance_time(PlasmaState* plasma, const Settings* settings, float ticks, int tick_rate)
{
    const Settings& s = *settings;
    // A rate of 0 would make every step infinite; the driver's fall-back is 60.
    int rate = tick_rate > 0 ? tick_rate : 60;
    // Time units per tick: 1 at 60 Hz, 0.5 at 120 Hz, so motion keeps its pace whatever the timer
    // rate.
    float unit = (float)((long double)TIME_UNITS_PER_SECOND / rate);

    advance_plasma(plasma, settings, (float)((long double)s.GlobalSpeed * s.GlobalPlasmaSpeed * ticks * unit));
    // In every other mode the colour wave phases stand still.
    if (s.ImageSource == NoImage && s.PaletteSource == FunkyPalette)
        advance_colour_waves(plasma, (float)((long double)s.GlobalSpeed * s.GlobalPlasmaColourSpeed * ticks * unit));
    advance_intensity(plasma, settings, ticks);
}

void advance_plasma(PlasmaState* plasma, const Settings* s, float dt)
{
    for (int n = 0; n < 4; n++) {
        // Product and sum are formed in long double and rounded to float once, at the store.
        plasma->source_phase_x[n] = (float)(plasma->source_phase_x[n] + (long double)plasma->source_speed_x[n] * dt);
        plasma->source_phase_y[n] = (float)(plasma->source_phase_y[n] + (long double)plasma->source_speed_y[n] * dt);
    }
    long double rolled = plasma->roll + (long double)s->PlasmaRollSpeed * dt;
    // fmod keeps the sign, so 260 becomes 4 and -260 becomes -4. Dropping whole turns of 256 does
    // not change the low byte that the field uses.
    plasma->roll = (float)std::fmod(rolled, 256.0L);
}

void advance_colour_waves(PlasmaState* plasma, float dt)
{
    for (int i = 0; i < 3; i++)
        plasma->colour_wave_phase[i] =
            (float)(plasma->colour_wave_phase[i] + (long double)plasma->colour_wave_speed[i] * dt);
}

void init_colour_waves(PlasmaState* plasma, const Settings* s)
{
    for (int i = 0; i < 3; i++) {
        const StimulationWaveSettings& w = s->PlasmaColourSpaceStimulationWave[i];
        plasma->colour_wave_phase[i] = degrees_to_radians(w.Phase);
        plasma->colour_wave_speed[i] = angular_speed(w.Frequency);
    }
}

void reset_intensity(PlasmaState* plasma, const Settings* settings, int tick_rate)
{
    const Settings& s = *settings;
    uint8_t target = s.Intensity;
    float rise = s.IntensityRiseTime;
    // Ticks per level: a rise of 2 at 60 Hz to a target of 120 gives 1. The test avoids dividing
    // by zero; the old step then remains, unused while the level already equals the target.
    if (target != 0 && rise != 0.0f)
        plasma->intensity_step = (float)((long double)rise * tick_rate / target);
    // Starts at the target when there is no rise time or FullIntensityWrap is set, otherwise
    // climbs from 0.
    plasma->current_intensity = (rise == 0.0f || s.FullIntensityWrap) ? target : 0;
    plasma->intensity_accumulator = 0.0f;
    plasma->intensity_changed = -1;
}

void advance_intensity(PlasmaState* plasma, const Settings* s, float ticks)
{
    uint8_t target = s->Intensity;
    // At or above the target nothing changes, not even the accumulator.
    if (plasma->current_intensity >= target)
        return;
    // Leftover ticks carry over: with a step of 3, 2 ticks saved and 5 new make 7, which raises
    // the level by two and keeps 1.
    float a = (float)((long double)plasma->intensity_accumulator + ticks);
    if (a < plasma->intensity_step) {
        plasma->intensity_accumulator = a;
        return;
    }
    // Bounded by the distance to the target, whatever the step.
    do {
        a = (float)((long double)a - plasma->intensity_step);
        plasma->current_intensity++;
    } while (plasma->current_intensity != target && a >= plasma->intensity_step);
    plasma->intensity_accumulator = a;
    // Reached only when the level has risen by at least one.
    plasma->intensity_changed = -1;
}

uint8_t get_current_intensity(const PlasmaState* plasma)
{
    return plasma->current_intensity;
}
