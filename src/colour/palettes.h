// The palettes computed while the plasma runs.
#pragma once

#include <cstdint>

// Grey triangle around 127 whose height is the intensity, in depth d's widths.
void build_simple_palette(int depth, uint8_t intensity);
// Three moving sine waves in the funky palette's colour space, in depth d's widths.
void build_funky_palette(int depth);
