// Converting a bitmap of any depth into colour-space words.
#include <cstring>

#include "colour/colour_space.h"
#include "colour/image_builders.h"
#include "settings/settings.h"

namespace {

typedef void (*ToColourSpace)(uint8_t, uint8_t, uint8_t, int16_t*, uint8_t*, uint8_t*);

ToColourSpace conversion_for(int colour_space)
{
    switch (colour_space) {
    case ColourSpaceRGB: return rgb_to_rgb;
    case ColourSpaceHSV: return rgb_to_hsv;
    case ColourSpaceHLS: return rgb_to_hls;
    default: return nullptr;
    }
}

inline uint32_t to_word(ToColourSpace convert, int red, int green, int blue)
{
    int16_t c0;
    uint8_t c1, c2;
    convert((uint8_t)red, (uint8_t)green, (uint8_t)blue, &c0, &c1, &c2);
    return ((uint32_t)(uint16_t)c0 << 16) | ((uint32_t)c1 << 8) | c2;
}

// One row; the depth is tested once per row, not per pixel.
void convert_row(ToColourSpace convert, BITMAP* bitmap, int y, uint32_t* out)
{
    const int w = bitmap->w;
    const uintptr_t address = bmp_read_line(bitmap, y);
    switch (bitmap_color_depth(bitmap)) {
    case 8: {
        const uint8_t* src = (const uint8_t*)address;
        for (int x = 0; x < w; x++) {
            RGB entry;
            get_color(src[x], &entry);
            // 6-bit palette values, so white is 252, not 255.
            out[x] = to_word(convert, entry.r * 4, entry.g * 4, entry.b * 4);
        }
        break;
    }
    case 15: {
        const uint16_t* src = (const uint16_t*)address;
        for (int x = 0; x < w; x++)
            out[x] = to_word(convert, getr15(src[x]), getg15(src[x]), getb15(src[x]));
        break;
    }
    case 16: {
        const uint16_t* src = (const uint16_t*)address;
        for (int x = 0; x < w; x++)
            out[x] = to_word(convert, getr16(src[x]), getg16(src[x]), getb16(src[x]));
        break;
    }
    case 24: {
        const uint8_t* src = (const uint8_t*)address;
        const int red_byte = _rgb_b_shift_24 == 0 ? 2 : 0;
        const int blue_byte = 2 - red_byte;
        for (int x = 0; x < w; x++, src += 3)
            out[x] = to_word(convert, src[red_byte], src[1], src[blue_byte]);
        break;
    }
    case 32: {
        const uint32_t* src = (const uint32_t*)address;
        const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
        for (int x = 0; x < w; x++)
            out[x] = to_word(convert, (src[x] >> rs) & 255, (src[x] >> gs) & 255, (src[x] >> bs) & 255);
        break;
    }
    default:
        memset(out, 0, (size_t)w * sizeof(uint32_t));
        break;
    }
}

}  // namespace

bool build_colour_space_image(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap, const RGB* palette,
                              CancelTest cancel)
{
    const ToColourSpace convert = conversion_for(s->UseColorSpace);
    if (!allocate_colour_space_image(image, bitmap->w, bitmap->h))
        return false;
    const bool indexed = bitmap_color_depth(bitmap) == 8;
    // Without a palette of its own an indexed bitmap is read through the current one.
    const bool own_palette = indexed && palette != nullptr;
    if (own_palette)
        select_palette(palette);
    const size_t w = (size_t)bitmap->w;
    int y = 0;
    for (; y < bitmap->h; y++) {
        if (cancelled(cancel))
            break;
        uint32_t* out = image->pixels + (size_t)y * w;
        if (convert)
            convert_row(convert, bitmap, y, out);
        else
            memset(out, 0, w * sizeof(uint32_t));
    }
    // Rows not reached after an early stop hold zeros rather than whatever
    // the heap gave us; the run ends without showing them.
    memset(image->pixels + (size_t)y * w, 0, (size_t)(bitmap->h - y) * w * sizeof(uint32_t));
    bmp_unwrite_line(bitmap);
    if (own_palette)
        unselect_palette();
    add_image_planes(image, s, s->UseColorSpace);
    return true;
}
