// X images in the server's pixel format, true colour or palette, converted
// into Allegro bitmaps of any depth.
#include "desktop/x_image_to_bitmap.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "x11/colour_mask.h"

namespace {

// A channel of `bits` bits widened (or narrowed) to 8 bits.
int to_8_bits(unsigned long value, ChannelMask c)
{
    if (c.bits <= 0)
        return 0;
    unsigned v = (unsigned)((value >> c.shift) & ((1ul << c.bits) - 1));
    if (c.bits >= 8)
        return (int)(v >> (c.bits - 8));
    unsigned wide = v << (8 - c.bits);
    // Repeat the high bits into the low ones so that full scale stays 255.
    for (int filled = c.bits; filled < 8; filled += c.bits)
        wide |= v << (8 - c.bits) >> filled;
    return (int)(wide & 255);
}

// Colour of one root pixel as 8-bit red, green, blue, for true-colour
// visuals (masks) and for palette visuals (the colour map).
struct PixelReader {
    Display* display;
    Colormap colormap;
    bool indexed;
    ChannelMask r, g, b;
    std::vector<int32_t> colormap_cache;  // 0x00RRGGBB per index, -1 unknown

    void read(unsigned long pixel, int* red, int* green, int* blue)
    {
        if (!indexed) {
            *red = to_8_bits(pixel, r);
            *green = to_8_bits(pixel, g);
            *blue = to_8_bits(pixel, b);
            return;
        }
        if (pixel >= colormap_cache.size())
            colormap_cache.resize(pixel + 1, -1);
        if (colormap_cache[pixel] < 0) {
            XColor colour;
            colour.pixel = pixel;
            XQueryColor(display, colormap, &colour);
            colormap_cache[pixel] = ((colour.red >> 8) << 16) | ((colour.green >> 8) << 8) | (colour.blue >> 8);
        }
        int32_t c = colormap_cache[pixel];
        *red = (c >> 16) & 255;
        *green = (c >> 8) & 255;
        *blue = c & 255;
    }
};

// Palette index in a 3-3-2 palette for 8-bit bitmaps, cached per 15-bit colour.
struct Index332 {
    PALETTE palette;
    std::vector<int16_t> cache = std::vector<int16_t>(32768, -1);

    Index332() { generate_332_palette(palette); }
    int index(int red, int green, int blue)
    {
        int key = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        if (cache[key] < 0)
            cache[key] = (int16_t)bestfit_color(palette, red >> 2, green >> 2, blue >> 2);
        return cache[key];
    }
};

}  // namespace

void copy_x_image_into_bitmap(Display* display, XImage* image, Visual* visual, Colormap colormap, BITMAP* bitmap,
                              int x0, int y0)
{
    PixelReader reader{display, colormap,
                       visual->c_class == PseudoColor || visual->c_class == StaticColor ||
                           visual->c_class == GrayScale || visual->c_class == StaticGray,
                       channel_of(image->red_mask ? image->red_mask : visual->red_mask),
                       channel_of(image->green_mask ? image->green_mask : visual->green_mask),
                       channel_of(image->blue_mask ? image->blue_mask : visual->blue_mask),
                       {}};
    int depth = bitmap_color_depth(bitmap);
    Index332* index332 = depth == 8 ? new Index332 : nullptr;
    // The common case, 32-bit pixels in this machine's byte order, is read
    // straight from the image data; everything else through XGetPixel.
    const bool host_lsb_first = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    bool direct = image->bits_per_pixel == 32 && !reader.indexed &&
                  (image->byte_order == LSBFirst) == host_lsb_first;
    int width = std::min(image->width, bitmap->w - x0);
    int height = std::min(image->height, bitmap->h - y0);
    // 8-bit channels where a 32-bit bitmap keeps them: whole rows, the
    // padding byte cleared as makecol32 leaves it.
    if (direct && depth == 32 && reader.r.bits == 8 && reader.g.bits == 8 && reader.b.bits == 8 &&
        reader.r.shift == _rgb_r_shift_32 && reader.g.shift == _rgb_g_shift_32 && reader.b.shift == _rgb_b_shift_32) {
        for (int y = 0; y < height; y++) {
            const uint32_t* from = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
            uint32_t* to = (uint32_t*)bitmap->line[y0 + y] + x0;
            for (int x = 0; x < width; x++)
                to[x] = from[x] & 0x00ffffffu;
        }
        delete index332;
        return;
    }
    for (int y = 0; y < height; y++) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = 0; x < width; x++) {
            unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
            int red, green, blue;
            reader.read(pixel, &red, &green, &blue);
            int colour = index332 ? index332->index(red, green, blue) : makecol_depth(depth, red, green, blue);
            putpixel(bitmap, x0 + x, y0 + y, colour);
        }
    }
    delete index332;
}
