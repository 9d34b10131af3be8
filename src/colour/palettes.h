// The palettes computed while the plasma runs.
#pragma once

#include <cstdint>

#include "colour/colour_table.h"
#include "settings/settings.h"

// Grey triangle around 127 whose height is the intensity, in the widths the shifts give.
void build_simple_palette(ColourTable* colours, ChannelShifts shifts, uint8_t intensity);
// Three sine waves at the given phases (radians) in the funky palette's colour
// space, in the widths the shifts give.
void build_funky_palette(ColourTable* colours, const Settings* s, ChannelShifts shifts,
                         const float colour_wave_phase[3]);
