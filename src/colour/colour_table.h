// The table of 256 colours through which the plasma alone is shown. In 8 bpp
// it is the hardware palette (6-bit values); deeper, a software table whose
// values are already in the pixel format's channel widths.
#pragma once

#include <allegro.h>

extern PALETTE colour_table;

// Right shifts from 8-bit channels to one depth's channel widths.
struct ChannelShifts {
    int red, green, blue;
};

extern bool palette_dirty;  // changed since it was last sent to the hardware palette
extern bool clut_active;    // the raw plasma is shown through colour_table
