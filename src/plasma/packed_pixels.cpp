// Finished pixel pairs for the raw plasma, built once per frame through the
// same pixel writers as every other drawing.
#include "plasma/packed_pixels.h"

#include <cstring>

#include "plasma/pixel_writers.h"

namespace {

// Pixels 0 and 1 of `pair` for sample s.
void write_pair(uint8_t* pair, int depth, const uint8_t* e, unsigned s, bool through_table, bool blue_first)
{
    for (int x = 0; x < 2; x++) {
        switch (depth) {
        // At 8 bpp the sample itself is the palette index, so neither the table nor the ramp is
        // consulted.
        case 8: put_pixel_8(pair, x, (uint8_t)s); break;
        case 15:
            if (through_table)
                put_pixel_15(pair, x, e[0], e[1], e[2]);
            else
                put_pixel_15(pair, x, s >> 3, s >> 3, s >> 3);
            break;
        case 16:
            // The grey ramp is cut to the channel widths here: s = 200 gives 25, 50, 25, the sixth
            // bit going to green.
            if (through_table)
                put_pixel_16(pair, x, e[0], e[1], e[2]);
            else
                put_pixel_16(pair, x, s >> 3, s >> 2, s >> 3);
            break;
        case 24:
            // Grey has three equal bytes, so the byte order does not matter.
            if (!through_table)
                put_pixel_24_rgb(pair, x, s, s, s);
            else if (blue_first)
                put_pixel_24_bgr(pair, x, e[0], e[1], e[2]);
            else
                put_pixel_24_rgb(pair, x, e[0], e[1], e[2]);
            break;
        case 32:
            if (through_table)
                put_pixel_32(pair, x, e[0], e[1], e[2]);
            else
                put_pixel_32(pair, x, s, s, s);
            break;
        default: break;
        }
    }
}

}  // namespace

void pack_pixels(PackedPixels* packed, int depth, const uint8_t* table, bool through_table, bool blue_first)
{
    // Depth 0 matches no case in write_pair, so all its pairs stay zero.
    packed->depth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32 ? depth : 0;
    packed->grey = !through_table;
    for (unsigned s = 0; s < 256; s++) {
        // Aligned because the 16 and 32-bit writers store through wider pointers; zeroed so that
        // the bytes past a short pair are defined when all eight are copied.
        alignas(8) uint8_t pair[8] = {};
        write_pair(pair, packed->depth, table + 4 * s, s, through_table, blue_first);
        memcpy(&packed->pair[s], pair, 8);
        // At 15 and 16 bpp these four bytes hold both pixels, at 32 bpp just one.
        memcpy(&packed->low[s], pair, 4);
    }
}
