// Converting a bitmap of any depth into colour-space words, and the planes
// with them, row by row: each row is read into packed RGB and converted by
// the vector rows (colour_space_rows.h) while it is still in the cache.
#include <cstring>

#include "colour/colour_space_rows.h"
#include "colour/image_builders.h"
#include "settings/settings.h"

namespace {

// Pixels read into packed RGB this many at a time (on the stack).
const int CHUNK = 512;

struct BuildRows {
    BITMAP* bitmap;
    ColourSpaceImage* image;
    int colour_space;
    bool planes;
    // 32 bpp with red, green and blue at 16, 8 and 0: converted where they lie.
    bool packed_already;
    // 8 bpp: each index's colour through the palette, times four (6-bit
    // palette values, so white is 252, not 255).
    uint32_t indexed[256];
};

inline uint32_t packed(int red, int green, int blue)
{
    return ((uint32_t)red << 16) | ((uint32_t)green << 8) | (uint32_t)blue;
}

// `count` pixels from column `x` of a row at `address`, as packed RGB.
void read_rgb(const BuildRows& b, uintptr_t address, int x, int count, uint32_t* rgb)
{
    switch (bitmap_color_depth(b.bitmap)) {
    case 8: {
        const uint8_t* src = (const uint8_t*)address + x;
        for (int i = 0; i < count; i++)
            rgb[i] = b.indexed[src[i]];
        break;
    }
    case 15: {
        const uint16_t* src = (const uint16_t*)address + x;
        for (int i = 0; i < count; i++)
            rgb[i] = packed(getr15(src[i]), getg15(src[i]), getb15(src[i]));
        break;
    }
    case 16: {
        const uint16_t* src = (const uint16_t*)address + x;
        for (int i = 0; i < count; i++)
            rgb[i] = packed(getr16(src[i]), getg16(src[i]), getb16(src[i]));
        break;
    }
    case 24: {
        const uint8_t* src = (const uint8_t*)address + 3 * x;
        const int red_byte = _rgb_b_shift_24 == 0 ? 2 : 0;
        const int blue_byte = 2 - red_byte;
        for (int i = 0; i < count; i++, src += 3)
            rgb[i] = packed(src[red_byte], src[1], src[blue_byte]);
        break;
    }
    case 32: {
        const uint32_t* src = (const uint32_t*)address + x;
        const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
        for (int i = 0; i < count; i++)
            rgb[i] = packed((src[i] >> rs) & 255, (src[i] >> gs) & 255, (src[i] >> bs) & 255);
        break;
    }
    default:
        memset(rgb, 0, (size_t)count * sizeof(uint32_t));
        break;
    }
}

void build_rows(void* arg, int begin, int end)
{
    const BuildRows& b = *(const BuildRows*)arg;
    const int w = b.bitmap->w;
    for (int y = begin; y < end; y++) {
        uint32_t* out = b.image->pixels + (size_t)y * (size_t)w;
        const uintptr_t address = bmp_read_line(b.bitmap, y);
        if (b.packed_already) {
            rgb_row_to_words((const uint32_t*)address, (size_t)w, b.colour_space, out);
            continue;
        }
        uint32_t rgb[CHUNK];
        for (int x = 0; x < w; x += CHUNK) {
            const int count = w - x < CHUNK ? w - x : CHUNK;
            read_rgb(b, address, x, count, rgb);
            rgb_row_to_words(rgb, (size_t)count, b.colour_space, out + x);
        }
    }
    if (b.planes)
        split_image_rows(b.image, begin, end);
}

bool build_image(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap, const RGB* palette, bool packed_already,
                 CancelTest cancel, const RowWork* work)
{
    if (!allocate_colour_space_image(image, bitmap->w, bitmap->h))
        return false;
    BuildRows b;
    b.bitmap = bitmap;
    b.image = image;
    b.colour_space = s->UseColorSpace;
    b.planes = allocate_image_planes(image, s, b.colour_space);
    const int depth = bitmap_color_depth(bitmap);
    b.packed_already = packed_already;
    if (depth == 8) {
        // Without a palette of its own an indexed bitmap is read through the current one.
        if (palette)
            select_palette(palette);
        for (int i = 0; i < 256; i++) {
            RGB entry;
            get_color(i, &entry);
            b.indexed[i] = packed(entry.r * 4, entry.g * 4, entry.b * 4);
        }
        if (palette)
            unselect_palette();
    }
    const int done = for_rows_until_cancelled(work, bitmap->h, cancel, build_rows, &b);
    // Rows not reached after an early stop hold zeros rather than whatever
    // the heap gave us; the run ends without showing them.
    const size_t w = (size_t)bitmap->w;
    memset(image->pixels + (size_t)done * w, 0, (size_t)(bitmap->h - done) * w * sizeof(uint32_t));
    if (b.planes)
        split_image_rows(image, done, bitmap->h);
    bmp_unwrite_line(bitmap);
    return true;
}

}  // namespace

bool build_colour_space_image(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap, const RGB* palette,
                              CancelTest cancel, const RowWork* work)
{
    const bool packed_already = bitmap_color_depth(bitmap) == 32 && _rgb_r_shift_32 == 16 && _rgb_g_shift_32 == 8 &&
                                _rgb_b_shift_32 == 0;
    return build_image(image, s, bitmap, palette, packed_already, cancel, work);
}

bool build_colour_space_image_from_packed(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap,
                                          CancelTest cancel, const RowWork* work)
{
    return bitmap_color_depth(bitmap) == 32 && build_image(image, s, bitmap, nullptr, true, cancel, work);
}
