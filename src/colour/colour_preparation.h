// The colour table a run without an image starts from: the grey ramp in the
// depth's channel widths, or the palette of a custom palette file scaled to them.
#pragma once

#include <allegro.h>

#include "colour/colour_table.h"
#include "settings/settings.h"

enum ColourPreparation {
    ColoursPrepared,
    PaletteFileMissing,
    PaletteFileUnreadable,
};

// Reads only the palette of an image file; false when the file cannot be read.
typedef bool (*PaletteFileReader)(const char* name, RGB* palette);

// Fills the colour table and sets palette_dirty and clut_active; in 8 bpp also the
// hardware palette. A custom palette is read with `read_palette`.
ColourPreparation prepare_colour_table(ColourTable* colours, const Settings* s, int depth, ChannelShifts shifts,
                                       PaletteFileReader read_palette);

// A palette file's 6-bit values brought to the channel widths of `depth`.
void scale_custom_palette(ColourTable* colours, int depth);
