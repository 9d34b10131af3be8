// Finished pixel pairs for the raw plasma, built once per frame.
#include "colour/packed_pixels.h"

namespace {

uint32_t pixel(int depth, const uint8_t* e, int s, bool through_table, bool blue_first)
{
    const uint32_t r = e[0], g = e[1], b = e[2];
    switch (depth) {
    case 15:
        if (through_table)
            return (r << 10) + (g << 5) + b;
        return ((uint32_t)(s >> 3) << 10) + ((uint32_t)(s >> 3) << 5) + (uint32_t)(s >> 3);
    case 16:
        if (through_table)
            return (r << 11) + (g << 5) + b;
        // Green keeps six bits, the others five: s = 200 gives 25, 50 and 25, packed as 0xCE59.
        return ((uint32_t)(s >> 3) << 11) + ((uint32_t)(s >> 2) << 5) + (uint32_t)(s >> 3);
    case 24:
        // A grey has three equal bytes, so blue_first makes no difference here.
        if (!through_table)
            return (uint32_t)s * 0x010101u;
        // Memory order: the first byte is the lowest.
        return blue_first ? b | (g << 8) | (r << 16) : r | (g << 8) | (b << 16);
    case 32:
        if (through_table)
            return (r << 16) + (g << 8) + b;
        return (uint32_t)s * 0x010101u;
    default:
        return (uint32_t)s;
    }
}

}  // namespace

void pack_pixels(PackedPixels* packed, int depth, const uint8_t* table, bool through_table, bool blue_first)
{
    packed->depth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32 ? depth : 0;
    for (int s = 0; s < 256; s++) {
        // pixel reads three bytes of the entry even when through_table is false, so the table must
        // hold 256 entries of 4 bytes either way.
        const uint64_t p = pixel(depth, table + 4 * s, s, through_table, blue_first);
        switch (depth) {
        case 15:
        case 16: packed->pair[s] = (p & 0xFFFF) | ((p & 0xFFFF) << 16); break;  // 16-bit pixels wrap
        // Two pixels fill the low 48 bits; the top 16 stay zero.
        case 24: packed->pair[s] = p | (p << 24); break;
        // p is 64 bits wide, so the shift by 32 keeps the second pixel.
        case 32: packed->pair[s] = p | (p << 32); break;
        // A single value here, not doubled.
        default: packed->pair[s] = p; break;
        }
    }
}
