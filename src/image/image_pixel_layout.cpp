#include "image/image_source.h"

#include <cstdint>

PixelLayout current_pixel_layout(int depth)
{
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

template <typename Get, typename Put>
void repack(BITMAP* bitmap, const PixelLayout& from, const PixelLayout& to, int red_bits, int green_bits,
            int blue_bits, Get get, Put put)
{
    const uint32_t red_mask = (1u << red_bits) - 1, green_mask = (1u << green_bits) - 1,
                   blue_mask = (1u << blue_bits) - 1;
    const uint32_t channels = (red_mask << from.red_shift) | (green_mask << from.green_shift) |
                              (blue_mask << from.blue_shift);
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++) {
            uint32_t p = get(bitmap, x, y);
            uint32_t r = (p >> from.red_shift) & red_mask, g = (p >> from.green_shift) & green_mask,
                     b = (p >> from.blue_shift) & blue_mask;
            // Bits outside the channels (alpha) stay where they are.
            put(bitmap, x, y, (p & ~channels) | (r << to.red_shift) | (g << to.green_shift) | (b << to.blue_shift));
        }
}

}  // namespace

void match_source_pixel_layout(SourceImage* source)
{
    if (!source->source_image)
        return;
    int depth = bitmap_color_depth(source->source_image);
    PixelLayout now = current_pixel_layout(depth);
    const PixelLayout& then = source->source_pixel_layout;
    if (then.depth != depth || (then.red_shift == now.red_shift && then.green_shift == now.green_shift &&
                                then.blue_shift == now.blue_shift))
        return;
    switch (depth) {
    case 15:
        repack(source->source_image, then, now, 5, 5, 5, _getpixel15, _putpixel15);
        break;
    case 16:
        repack(source->source_image, then, now, 5, 6, 5, _getpixel16, _putpixel16);
        break;
    case 24:
        repack(source->source_image, then, now, 8, 8, 8, _getpixel24, _putpixel24);
        break;
    case 32:
        repack(source->source_image, then, now, 8, 8, 8, _getpixel32, _putpixel32);
        break;
    }
    source->source_pixel_layout = now;
}
