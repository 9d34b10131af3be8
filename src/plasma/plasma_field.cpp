/*
 * Places four windows on the wave tables from the current phases and has them summed into the
 * half-size field. field_sources turns phases, roll and settings into window corners and fold
 * values, and compute_plasma_field turns the corners into table pointers for sum_field_rows. The
 * tables are twice the field's size each way, so a corner from 0 to the half size keeps the whole
 * window inside. The plasma's motion is only read here, so it has to be advanced beforehand.
 */
#include <cmath>

#include "plasma/field_rows.h"
#include "plasma/int16_byte.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "settings/settings.h"

namespace {

// Top-left corner of a source's window along one axis. Kept within
// 0 ... limit, so amplitudes beyond +-1 never move a window off its table.
int window_position(float phase, float amplitude, int amp, int off, int limit)
{
    // The sine is lifted to be non-negative: with amplitude 1 and amp 80 the position swings from
    // 0 to 160.
    double t = (std::sin((double)phase) * amplitude + 1.0) * amp;
    // Also maps NaN to the low end; keeps the conversion to int defined.
    if (!(t > -1e6))
        t = -1e6;
    else if (t > 1e6)
        t = 1e6;
    int position = off + (int)t;
    if (position < 0)
        return 0;
    if (position > limit)
        return limit;
    return position;
}

}  // namespace

FieldSources field_sources(const PlasmaState* plasma, const Settings* s, bool applies_intensity, uint8_t intensity)
{
    const int hw = plasma->half_width;
    const int hh = plasma->half_height;
    int amp_x, amp_y, off_x = 0, off_y = 0;
    // For a 160 x 100 field, amp is 50 and off_x 30, so at amplitude 1 x runs from 30 to 130 and y
    // from 0 to 100.
    if (s->ConfineLissajoussesToSquare) {
        amp_x = amp_y = (hw < hh ? hw : hh) >> 1;
        if (hw > hh)
            off_x = (hw - hh) >> 1;
        else
            off_y = (hh - hw) >> 1;
    } else {
        amp_x = hw >> 1;
        amp_y = hh >> 1;
    }
    FieldSources f;
    for (int n = 0; n < 4; n++) {
        const LissajousSettings& l = s->PlasmaLissajous[n];
        f.window_x[n] = window_position(plasma->source_phase_x[n], l.X.Amplitude, amp_x, off_x, hw);
        f.window_y[n] = window_position(plasma->source_phase_y[n], l.Y.Amplitude, amp_y, off_y, hh);
    }
    // A negative roll wraps as a byte: -3.7 truncates to -3, which becomes 253.
    f.roll = int16_low_byte(plasma->roll);
    f.folds = applies_intensity;
    // Wraps modulo 256 on purpose of the byte type: intensity 100 gives 77 without an image and
    // 206, that is -50, with one.
    f.base = (uint8_t)(s->ImageSource == NoImage ? 127 - (intensity >> 1) : -(intensity >> 1));
    f.intensity = intensity;
    return f;
}

void compute_plasma_field(PlasmaState* plasma, const Settings* s, bool applies_intensity, uint8_t intensity)
{
    const int hw = plasma->half_width;
    const int hh = plasma->half_height;
    uint8_t* field = plasma->plasma_field;
    // Without buffers or a size the field is left as it was.
    if (!field || !plasma->distance_table || !plasma->sine_table || hw <= 0 || hh <= 0)
        return;

    const FieldSources sources = field_sources(plasma, s, applies_intensity, intensity);
    const int stride = 2 * hw;
    FieldRows rows;
    for (int n = 0; n < 4; n++) {
        const uint8_t* table = n == 0 ? plasma->distance_table : plasma->sine_table;
        rows.window[n] = table + (size_t)sources.window_y[n] * stride + sources.window_x[n];
    }
    rows.window_stride = stride;
    rows.width = hw;
    rows.height = hh;
    rows.roll = sources.roll;
    rows.folds = sources.folds;
    rows.base = sources.base;
    rows.intensity = sources.intensity;
    rows.field = field;
    sum_field_rows(rows);
}
