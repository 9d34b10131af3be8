// The grey triangle: 127 at both ends, rising by the intensity towards the middle.
#include "colour/colour_table.h"
#include "colour/palettes.h"

void build_simple_palette(ColourTable* colours, ChannelShifts shifts, uint8_t intensity)
{
    const int sr = shifts.red, sg = shifts.green, sb = shifts.blue;
    const int e = intensity;
    const int floor_level = 127 - (e >> 1);
    for (int i = 0; i < 256; i++) {
        // t runs 0, 2, ... 254, then 255, 253, ... 1.
        const int t = i < 128 ? 2 * i : 511 - 2 * i;
        const int v = (floor_level + ((t * e) >> 8)) & 255;
        colours->colour_table[i].r = (unsigned char)(v >> sr);
        colours->colour_table[i].g = (unsigned char)(v >> sg);
        colours->colour_table[i].b = (unsigned char)(v >> sb);
    }
    colours->palette_dirty = true;
}
