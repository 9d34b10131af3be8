// The library's palette: what 8 bpp frames are shown through.
#pragma once

#include "colour/colour_table.h"

// Sends the colour table to the hardware palette (no retrace wait) and clears palette_dirty.
void send_palette(ColourTable* colours);
