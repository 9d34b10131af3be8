/*
 * Fills the colour table with a grey ramp, then for a custom palette overwrites it with the file's
 * colours and scales those to the depth. The dirty and active flags are set along the way, so a
 * missing file leaves them describing the intact ramp.
 */
#include "colour/colour_preparation.h"

#include "settings/settings.h"

void scale_custom_palette(ColourTable* colours, int depth)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        RGB& e = colours->colour_table[i];
        // A 6-bit 63 becomes 31 at 15 bpp and 252, not 255, at 24 or 32; at 16 green keeps its six
        // bits, and at 8 all three channels do.
        switch (depth) {
        case 15:
            e.r >>= 1, e.g >>= 1, e.b >>= 1;
            break;
        case 16:
            e.r >>= 1, e.b >>= 1;
            break;
        case 24:
        case 32:
            e.r <<= 2, e.g <<= 2, e.b <<= 2;
            break;
        default:
            break;
        }
    }
}

ColourPreparation prepare_colour_table(ColourTable* colours, const Settings* settings, int depth,
                                       ChannelShifts shifts, PaletteFileReader read_palette)
{
    const Settings& s = *settings;
    RGB* colour_table = colours->colour_table;
    for (int i = 0; i < PAL_SIZE; i++) {
        colour_table[i].r = (unsigned char)(i >> shifts.red);
        colour_table[i].g = (unsigned char)(i >> shifts.green);
        colour_table[i].b = (unsigned char)(i >> shifts.blue);
    }
    colours->palette_dirty = true;

    if (depth == 8) {
        set_palette_range(colour_table, 0, PAL_SIZE - 1, FALSE);
        colours->palette_dirty = false;
        colours->clut_active = true;
    } else {
        colours->clut_active =
            s.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes || s.PaletteSource != SimplePalette;
    }

    if (s.PaletteSource == CustomPalette) {
        const char* name = s.ExternalPaletteFileName;
        set_color_conversion(COLORCONV_NONE);
        if (!exists(name))
            return PaletteFileMissing;
        if (!read_palette(name, colour_table))
            return PaletteFileUnreadable;
        scale_custom_palette(colours, depth);
        // Dirty again even at 8 bpp, where the hardware palette has only had the ramp.
        colours->palette_dirty = true;
    }
    return ColoursPrepared;
}
