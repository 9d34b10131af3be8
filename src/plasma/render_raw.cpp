// The raw field as 2 x 2 blocks: palette indices, colour-table colours or
// greys, from a table of finished pixel pairs packed once per frame.
#include <cstdint>
#include <cstring>

#include "colour/colour_table.h"
#include "colour/packed_pixels.h"
#include "plasma/frame.h"
#include "plasma/plasma_state.h"
#include "plasma/raw_rows.h"
#include "plasma/render_paths.h"

void render_raw_plasma(BITMAP* target)
{
    const int hw = plasma.half_width;
    const int hh = plasma.half_height;
    const uint8_t* field = plasma.plasma_field;
    if (!field || hw <= 0 || hh <= 0)
        return;

    PackedPixels packed;
    pack_pixels(&packed, bitmap_color_depth(target), (const uint8_t*)colour_table, clut_active,
                _rgb_b_shift_24 == 0);
    if (packed.depth == 0)
        return;
    const int bytes = (packed.depth + 7) / 8;
    const int y0 = centre_offset(2 * hh, target->h);
    const int x0 = centre_offset_aligned(2 * hw, target->w);
    const int cols = target->w - x0 < 2 * hw ? target->w - x0 : 2 * hw;
    if (cols <= 0)
        return;

    acquire_bitmap(target);
    for (int r = 0; r < hh; r++) {
        const int y = y0 + 2 * r;
        if (y >= target->h)
            break;
        uint8_t* first = (uint8_t*)bmp_write_line(target, y) + (size_t)x0 * bytes;
        write_raw_line(packed, field + (size_t)r * hw, cols, first);
        bmp_unwrite_line(target);
        // The second line of the blocks is the first one again.
        if (y + 1 < target->h) {
            uint8_t* second = (uint8_t*)bmp_write_line(target, y + 1) + (size_t)x0 * bytes;
            memcpy(second, first, (size_t)cols * bytes);
            bmp_unwrite_line(target);
        }
    }
    release_bitmap(target);
}
