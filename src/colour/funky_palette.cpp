// Three sine waves across the 256 entries, one per channel of the chosen
// colour space, moving with the colour-wave phases.
#include <cmath>

#include "colour/colour_space.h"
#include "colour/colour_table.h"
#include "colour/palettes.h"
#include "settings/settings.h"

namespace {

// 2 pi / 256 in double precision.
const long double RADIANS_PER_ENTRY = 0.02454369260617026;
// Just below 128 and 768, so that a wave value of 2 gives 255.9995 and
// 1535.9996: full amplitude reaches 255 and 1535 but never 256 or 1536.
const long double CHANNEL_SCALE = 127.99974822998047;
const long double HUE_SCALE = 767.999755859375;

// Truncates toward zero and keeps the low 16 bits, as a store into a 16-bit
// integer would. Amplitudes far outside -1 ... 1 (or NaN from the settings
// file) must wrap, not overflow the conversion.
int low_16_bits(long double v)
{
    if (!(v == v))
        return 0;
    const long double LIMIT = 9.2e18L;
    if (v > LIMIT || v < -LIMIT)
        return 0;
    return (int)(uint16_t)(long long)v;
}

}  // namespace

void build_funky_palette(ColourTable* colours, const Settings* s, ChannelShifts shifts,
                         const float colour_wave_phase[3])
{
    const int sr = shifts.red, sg = shifts.green, sb = shifts.blue;
    const int space = s->FunkyPaletteEffectColourSpace;
    const StimulationWaveSettings* waves = s->PlasmaColourSpaceStimulationWave;

    float step[3], pos[3];
    for (int k = 0; k < 3; k++) {
        step[k] = (float)(waves[k].Cycles * RADIANS_PER_ENTRY);
        pos[k] = 0.0f;
    }

    for (int i = 0; i < 256; i++) {
        long double a[3];
        for (int k = 0; k < 3; k++) {
            const double s = std::sin((double)colour_wave_phase[k] + (double)pos[k]);
            a[k] = s * (long double)waves[k].Amplitude + 1;
        }
        const int c1 = low_16_bits(a[1] * CHANNEL_SCALE) & 255;
        const int c2 = low_16_bits(a[2] * CHANNEL_SCALE) & 255;
        uint32_t rgb;
        bool write = true;
        switch (space) {
        case ColourSpaceRGB:
            rgb = ((uint32_t)(low_16_bits(a[0] * CHANNEL_SCALE) & 255) << 16) | ((uint32_t)c1 << 8) | c2;
            break;
        case ColourSpaceHSV:
            rgb = hsv_to_rgb((int16_t)low_16_bits(a[0] * HUE_SCALE), c1, c2);
            break;
        case ColourSpaceHLS:
            rgb = hls_to_rgb((int16_t)low_16_bits(a[0] * HUE_SCALE), c1, c2);
            break;
        default:
            rgb = 0;
            write = false;
            break;
        }
        if (write) {
            colours->colour_table[i].r = (unsigned char)(((rgb >> 16) & 255) >> sr);
            colours->colour_table[i].g = (unsigned char)(((rgb >> 8) & 255) >> sg);
            colours->colour_table[i].b = (unsigned char)((rgb & 255) >> sb);
        }
        for (int k = 0; k < 3; k++)
            pos[k] = (float)(pos[k] + (long double)step[k]);
    }
    colours->palette_dirty = true;
}
