// The raw field as 2 x 2 blocks: palette indices, colour-table colours or
// greys, from a table of finished pixel pairs packed once per frame.
#include <cstdint>
#include <cstring>

#include "plasma/centring.h"
#include "plasma/packed_pixels.h"
#include "plasma/raw_rows.h"
#include "plasma/render_paths.h"
#include "plasma/stream_threshold.h"

void render_raw_plasma(BITMAP* target, const PlasmaState* plasma, const ColourTable* colours,
                       RenderScratch* scratch)
{
    const int hw = plasma->half_width;
    const int hh = plasma->half_height;
    const uint8_t* field = plasma->plasma_field;
    if (!field || hw <= 0 || hh <= 0)
        return;

    PackedPixels packed;
    const int depth = bitmap_color_depth(target);
    // The library's 24-bit layout is read only for 24-bit frames.
    const bool blue_first = depth == 24 && _rgb_b_shift_24 == 0;
    pack_pixels(&packed, depth, (const uint8_t*)colours->colour_table, colours->clut_active, blue_first);
    if (packed.depth == 0)
        return;
    const int bytes = (packed.depth + 7) / 8;
    const FramePlace place = centred_place(2 * hw, 2 * hh, target->w, target->h);
    const int y0 = place.y0;
    const int x0 = place.x0;
    const int cols = place.cols;
    if (cols <= 0)
        return;

    const bool memory = is_memory_bitmap(target);
    const bool stream = (long long)target->h * target->w * bytes >= STREAM_FRAME_BYTES;
    acquire_bitmap(target);
    for (int r = 0; r < hh; r++) {
        const int y = y0 + 2 * r;
        if (y >= target->h)
            break;
        const uint8_t* samples = field + (size_t)r * hw;
        const bool two_lines = y + 1 < target->h;
        uint8_t* first = (uint8_t*)bmp_write_line(target, y) + (size_t)x0 * bytes;
        if (memory) {
            // Line pointers of memory bitmaps stay valid: both lines of the
            // blocks from the same lookups.
            uint8_t* second = two_lines ? target->line[y + 1] + (size_t)x0 * bytes : nullptr;
            write_raw_lines(packed, samples, cols, first, second, stream, scratch->raw_line);
            bmp_unwrite_line(target);
            continue;
        }
        // Elsewhere (the screen) a line reaches the display when it is
        // closed: one line open at a time, the second a copy of the first.
        write_raw_lines(packed, samples, cols, first, nullptr, false, nullptr);
        bmp_unwrite_line(target);
        if (two_lines) {
            uint8_t* second = (uint8_t*)bmp_write_line(target, y + 1) + (size_t)x0 * bytes;
            memmove(second, first, (size_t)cols * bytes);
            bmp_unwrite_line(target);
        }
    }
    release_bitmap(target);
}
