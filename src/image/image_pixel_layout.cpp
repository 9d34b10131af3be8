// Where Allegro puts the channels of a pixel, and a source image brought from
// one such layout to another.
#include "image/image_source.h"

#include <cstdint>

PixelLayout current_pixel_layout(int depth)
{
    // The shifts are Allegro's global variables, read afresh on each call, so a result describes
    // only the mode in force at that moment.
    switch (depth) {
    case 15:
        return {15, _rgb_r_shift_15, _rgb_g_shift_15, _rgb_b_shift_15};
    case 16:
        return {16, _rgb_r_shift_16, _rgb_g_shift_16, _rgb_b_shift_16};
    case 24:
        return {24, _rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24};
    case 32:
        return {32, _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
    default:
        return {depth, 0, 0, 0};  // palette indices have no channels
    }
}

namespace {

// The pixel moved from one layout to the other; bits outside the channels
// (alpha) stay where they are.
struct Repacker {
    // Union of the three masks at their old positions: the bits that operator() clears before it
    // places the channels anew.
    uint32_t channels;
    int from_shift[3], to_shift[3];
    // Held unshifted, at bit 0, so the same mask serves both the old and the new position.
    uint32_t mask[3];
    uint32_t operator()(uint32_t p) const
    {
        // The old channels are cleared first and each one is read from p, not out, because old and
        // new positions may overlap. With 5-bit red going from shift 11 to 0 and blue from 0 to
        // 11, 0xF800 becomes 0x001F.
        uint32_t out = p & ~channels;
        for (int c = 0; c < 3; c++)
            out |= ((p >> from_shift[c]) & mask[c]) << to_shift[c];
        return out;
    }
};

// The channel widths come from the caller, since PixelLayout holds only shifts; one width per
// channel serves both layouts.
Repacker repacker(const PixelLayout& from, const PixelLayout& to, int red_bits, int green_bits, int blue_bits)
{
    Repacker r;
    const int bits[3] = {red_bits, green_bits, blue_bits};
    r.from_shift[0] = from.red_shift, r.from_shift[1] = from.green_shift, r.from_shift[2] = from.blue_shift;
    r.to_shift[0] = to.red_shift, r.to_shift[1] = to.green_shift, r.to_shift[2] = to.blue_shift;
    r.channels = 0;
    for (int c = 0; c < 3; c++) {
        // 5 bits give 31, 6 give 63 and 8 give 255.
        r.mask[c] = (1u << bits[c]) - 1;
        r.channels |= r.mask[c] << r.from_shift[c];
    }
    return r;
}

// Every row in place, through its address: no call per pixel.
void repack(BITMAP* bitmap, const Repacker& move, int bytes_per_pixel)
{
    const int w = bitmap->w;
    for (int y = 0; y < bitmap->h; y++) {
        // bmp_write_line selects the row for writing and returns its address; the bmp_unwrite_line
        // after the last row ends that access.
        uint8_t* line = (uint8_t*)bmp_write_line(bitmap, y);
        switch (bytes_per_pixel) {
        case 2: {
            uint16_t* p = (uint16_t*)line;
            for (int x = 0; x < w; x++)
                p[x] = (uint16_t)move(p[x]);
            break;
        }
        case 3:
            for (int x = 0; x < w; x++, line += 3) {
                // The lowest byte comes first, here and in the stores below, so that the shifts
                // count from the same end as in the other depths.
                const uint32_t p = move((uint32_t)line[0] | ((uint32_t)line[1] << 8) | ((uint32_t)line[2] << 16));
                line[0] = (uint8_t)p;
                line[1] = (uint8_t)(p >> 8);
                line[2] = (uint8_t)(p >> 16);
            }
            break;
        default: {
            uint32_t* p = (uint32_t*)line;
            for (int x = 0; x < w; x++)
                p[x] = move(p[x]);
            break;
        }
        }
    }
    bmp_unwrite_line(bitmap);
}

}  // namespace

void match_source_pixel_layout(SourceImage* source)
{
    if (!source->source_image)
        return;
    int depth = bitmap_color_depth(source->source_image);
    PixelLayout now = current_pixel_layout(depth);
    const PixelLayout& then = source->source_pixel_layout;
    // A record still zeroed by init_source_image has depth 0 and ends here, as do palette images
    // whose recorded shifts are all 0.
    if (then.depth != depth || (then.red_shift == now.red_shift && then.green_shift == now.green_shift &&
                                then.blue_shift == now.blue_shift))
        return;
    switch (depth) {
    case 15:
        repack(source->source_image, repacker(then, now, 5, 5, 5), 2);
        break;
    case 16:
        repack(source->source_image, repacker(then, now, 5, 6, 5), 2);
        break;
    case 24:
        repack(source->source_image, repacker(then, now, 8, 8, 8), 3);
        break;
    case 32:
        repack(source->source_image, repacker(then, now, 8, 8, 8), 4);
        break;
    }
    // Recorded so that a second call finds equal layouts and returns; otherwise it would move the
    // channels again.
    source->source_pixel_layout = now;
}
