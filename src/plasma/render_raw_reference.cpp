// The raw field as 2 x 2 blocks, one pixel at a time: the reference for render_raw.cpp.
#include <cstdint>

#include "plasma/centring.h"
#include "plasma/pixel_writers.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"

namespace {

// Writes `cols` pixels of one line, each sample to two adjacent pixels; an
// odd count ends with the first half of a pair (the block is cut at the edge).
template <typename Put>
inline void doubled_line(uint8_t* line, const uint8_t* samples, int cols, Put put)
{
    // For cols = 5 there are two full pairs, and samples[2] fills pixel 4 alone.
    const int pairs = cols >> 1;
    for (int i = 0; i < pairs; i++) {
        put(line, 2 * i, samples[i]);
        put(line, 2 * i + 1, samples[i]);
    }
    if (cols & 1)
        put(line, cols - 1, samples[pairs]);
}

// x0 and cols hold for the whole frame; first_line and lines are set anew for each field row.
struct RowSpan {
    int first_line;  // target line of the row's upper pixel line
    int lines;       // 1 or 2: lines below the target's bottom are skipped
    int x0;
    int cols;
};

// The caller must close the line with bmp_unwrite_line before it opens the next. x0 counts pixels,
// so it is scaled to bytes here.
inline uint8_t* open_line(BITMAP* target, int y, int x0, int bytes_per_pixel)
{
    return (uint8_t*)bmp_write_line(target, y) + (size_t)x0 * bytes_per_pixel;
}

void row_8(BITMAP* target, const RowSpan& span, const uint8_t* samples)
{
    // Both lines are worked out from the samples; the second is never copied from the first, so
    // nothing is read back from the target.
    for (int k = 0; k < span.lines; k++) {
        uint8_t* line = open_line(target, span.first_line + k, span.x0, 1);
        // The sample is the palette index, with or without the colour table.
        doubled_line(line, samples, span.cols, [](uint8_t* l, int x, uint8_t s) { put_pixel_8(l, x, s); });
        bmp_unwrite_line(target);
    }
}

void row_15(BITMAP* target, const RowSpan& span, const uint8_t* samples, const ColourTable* colours)
{
    const RGB* table = colours->colour_table;
    for (int k = 0; k < span.lines; k++) {
        uint8_t* line = open_line(target, span.first_line + k, span.x0, 2);
        if (colours->clut_active) {
            doubled_line(line, samples, span.cols, [table](uint8_t* l, int x, uint8_t s) {
                // The entry goes to the writer unshifted, while the grey below is reduced to five
                // bits first: the table must already hold levels of the target's depth.
                const RGB& e = table[s];
                put_pixel_15(l, x, e.r, e.g, e.b);
            });
        } else {
            doubled_line(line, samples, span.cols, [](uint8_t* l, int x, uint8_t s) {
                // Five bits for each channel: a sample of 200 gives grey level 25.
                unsigned g = s >> 3;
                put_pixel_15(l, x, g, g, g);
            });
        }
        bmp_unwrite_line(target);
    }
}

void row_16(BITMAP* target, const RowSpan& span, const uint8_t* samples, const ColourTable* colours)
{
    const RGB* table = colours->colour_table;
    for (int k = 0; k < span.lines; k++) {
        uint8_t* line = open_line(target, span.first_line + k, span.x0, 2);
        if (colours->clut_active) {
            doubled_line(line, samples, span.cols, [table](uint8_t* l, int x, uint8_t s) {
                const RGB& e = table[s];
                put_pixel_16(l, x, e.r, e.g, e.b);
            });
        } else {
            // Green has one bit more than red and blue, so a sample of 200 is written as 25, 50,
            // 25.
            doubled_line(line, samples, span.cols, [](uint8_t* l, int x, uint8_t s) {
                put_pixel_16(l, x, s >> 3, s >> 2, s >> 3);
            });
        }
        bmp_unwrite_line(target);
    }
}

void row_24(BITMAP* target, const RowSpan& span, const uint8_t* samples, const ColourTable* colours)
{
    const RGB* table = colours->colour_table;
    const bool blue_first = _rgb_b_shift_24 == 0;
    for (int k = 0; k < span.lines; k++) {
        uint8_t* line = open_line(target, span.first_line + k, span.x0, 3);
        if (!colours->clut_active) {
            // The three bytes of a grey are equal, so one writer serves both byte orders.
            doubled_line(line, samples, span.cols, [](uint8_t* l, int x, uint8_t s) {
                put_pixel_24_rgb(l, x, s, s, s);
            });
        } else if (blue_first) {
            doubled_line(line, samples, span.cols, [table](uint8_t* l, int x, uint8_t s) {
                const RGB& e = table[s];
                put_pixel_24_bgr(l, x, e.r, e.g, e.b);
            });
        } else {
            doubled_line(line, samples, span.cols, [table](uint8_t* l, int x, uint8_t s) {
                const RGB& e = table[s];
                put_pixel_24_rgb(l, x, e.r, e.g, e.b);
            });
        }
        bmp_unwrite_line(target);
    }
}

void row_32(BITMAP* target, const RowSpan& span, const uint8_t* samples, const ColourTable* colours)
{
    const RGB* table = colours->colour_table;
    for (int k = 0; k < span.lines; k++) {
        uint8_t* line = open_line(target, span.first_line + k, span.x0, 4);
        if (colours->clut_active) {
            // Table entries are passed on whole, as at 24 bpp, so here they must span the full
            // byte range.
            doubled_line(line, samples, span.cols, [table](uint8_t* l, int x, uint8_t s) {
                const RGB& e = table[s];
                put_pixel_32(l, x, e.r, e.g, e.b);
            });
        } else {
            doubled_line(line, samples, span.cols, [](uint8_t* l, int x, uint8_t s) {
                put_pixel_32(l, x, s, s, s);
            });
        }
        bmp_unwrite_line(target);
    }
}

}  // namespace

// Works out the horizontal span once, then hands each field row to the row function of the
// target's depth, which writes one or two lines. Without a field, or with an empty one, the target
// is left untouched.
void render_raw_plasma_reference(BITMAP* target, const PlasmaState* plasma, const ColourTable* colours)
{
    const int hw = plasma->half_width;
    const int hh = plasma->half_height;
    const uint8_t* field = plasma->plasma_field;
    if (!field || hw <= 0 || hh <= 0)
        return;

    const int depth = bitmap_color_depth(target);
    const int y0 = centre_offset(2 * hh, target->h);
    RowSpan span;
    span.x0 = centre_offset_aligned(2 * hw, target->w);
    // The frame is 2 * hw pixels wide, cut at the target's right edge. An odd result is allowed:
    // doubled_line then ends on half a pair.
    span.cols = target->w - span.x0 < 2 * hw ? target->w - span.x0 : 2 * hw;
    if (span.cols <= 0)
        return;

    acquire_bitmap(target);
    for (int r = 0; r < hh; r++) {
        span.first_line = y0 + 2 * r;
        // Rows go downwards only, so the first one below the target ends the loop; this also
        // covers a target with no lines.
        if (span.first_line >= target->h)
            break;
        span.lines = span.first_line + 1 < target->h ? 2 : 1;
        const uint8_t* samples = field + (size_t)r * hw;
        switch (depth) {
        case 8: row_8(target, span, samples); break;
        case 15: row_15(target, span, samples, colours); break;
        case 16: row_16(target, span, samples, colours); break;
        case 24: row_24(target, span, samples, colours); break;
        case 32: row_32(target, span, samples, colours); break;
        // Other depths write nothing, but the loop still runs out and the bitmap is released.
        default: break;
        }
    }
    release_bitmap(target);
}
