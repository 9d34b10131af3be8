// The table of 256 colours through which the plasma alone is shown. In 8 bpp
// it is the hardware palette (6-bit values); deeper, a software table whose
// values are already in the pixel format's channel widths. Each run has its own.
#pragma once

#include <allegro.h>

// Right shifts from 8-bit channels to one depth's channel widths.
struct ChannelShifts {
    int red, green, blue;
};

struct ColourTable {
    PALETTE colour_table;
    bool palette_dirty;  // changed since it was last sent to the hardware palette
    bool clut_active;    // the raw plasma is shown through colour_table
    // 8 bpp with an image: the nearest entry of the image's palette for each
    // 5-bit (r, g, b); null otherwise. Owned, allocated with malloc.
    RGB_MAP* rgb_map;
};

void init_colour_table(ColourTable* colours);
// Frees the RGB map; Allegro no longer reads it.
void release_colour_table(ColourTable* colours);
// Allegro's makecol8 and its 8 bpp blits read one map of its own: this run's
// while a full-screen run draws through the library.
void use_rgb_map(const ColourTable* colours);
