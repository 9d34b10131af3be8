// The 256 colours of the raw plasma as finished pixels of the drawing depth,
// each stored twice, so that one sample becomes its two pixels in one store.
#pragma once

#include <cstdint>

struct PackedPixels {
    int depth;            // 8, 15, 16, 24 or 32; 0 for any other
    bool grey;            // the grey ramp, not the colour table
    uint64_t pair[256];   // the two pixels in memory order: 2, 4, 6 or 8 bytes
    uint32_t low[256];    // the first four bytes of each pair, for vector gathers
};

// From the colour table (256 entries of r, g, b, filler bytes, already in
// the depth's channel widths) when `through_table`, else the grey ramp.
// `blue_first`: 24-bit pixels are stored b, g, r in memory order.
void pack_pixels(PackedPixels* packed, int depth, const uint8_t* table, bool through_table, bool blue_first);
