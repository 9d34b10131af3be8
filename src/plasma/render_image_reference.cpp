// The field over the image, one pixel at a time: the reference for render_image.cpp.
#include <cstdint>

#include "colour/colour_space.h"
#include "plasma/centring.h"
#include "plasma/pixel_writers.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"
#include "settings/settings.h"

namespace {

// The conversion is a template argument of draw_image, so each colour space gets its own pixel
// loop. Channel 0 is signed and 16 bits wide because the modulation can carry it outside 0 to 255.
typedef uint32_t (*ToRgb)(int16_t, uint8_t, uint8_t);

// All-ones where a channel is modulated, zero where not: the pixel loop
// masks the modulation instead of testing the flags.
struct ChannelMasks {
    // As an int, -1 keeps negative modulation intact: -10 & -1 is -10, while -10 & 0 is 0.
    int m0, m1, m2;
};

// The drawn rectangle in target pixels. cols and rows are already cut to the target, so draw_image
// needs no bounds test of its own.
struct ImageSpan {
    int x0, y0;
    int cols, rows;
    const int8_t* field;  // half_width samples a row
    int half_width;
};

// The sum must arrive as an int: 250 + 20 gives 255 here, where a byte would wrap to 14.
inline uint8_t clamp_byte(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The packed RGB of a converted pixel, brought to each depth's widths.
// As makecol8 would, but through the run's own map, not the library's.
struct Put8 {
    static const int BYTES = 1;
    const RGB_MAP* map;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        // The map is indexed by 5-bit levels, the palette search takes 6-bit ones: a channel of
        // 200 becomes 25 for the map, 50 for the search.
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        put_pixel_8(l, x,
                    map ? map->data[r >> 3][g >> 3][b >> 3]
                        : (uint8_t)bestfit_color(_current_palette, r >> 2, g >> 2, b >> 2));
    }
};

struct Put15 {
    static const int BYTES = 2;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        put_pixel_15(l, x, (rgb >> 19) & 0x1F, (rgb >> 11) & 0x1F, (rgb >> 3) & 0x1F);
    }
};

struct Put16 {
    static const int BYTES = 2;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        // Green keeps six bits, red and blue five: 200 in each channel gives 25, 50, 25.
        put_pixel_16(l, x, (rgb >> 19) & 0x1F, (rgb >> 10) & 0x3F, (rgb >> 3) & 0x1F);
    }
};

struct Put24Bgr {
    static const int BYTES = 3;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        put_pixel_24_bgr(l, x, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
};

struct Put24Rgb {
    static const int BYTES = 3;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        put_pixel_24_rgb(l, x, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
};

struct Put32 {
    static const int BYTES = 4;
    void operator()(uint8_t* l, int x, uint32_t rgb) const
    {
        put_pixel_32(l, x, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
};

// Rows are opened, filled and closed one at a time. The image is read from its top left corner, so
// a frame too large for the target loses its right and bottom edges.
template <ToRgb CONVERT, typename Put>
void draw_image(BITMAP* target, const ColourSpaceImage& image, const ImageSpan& span, ChannelMasks masks, Put put)
{
    const int width = image.width;
    const int hw = span.half_width;
    for (int y = 0; y < span.rows; y++) {
        uint8_t* line = (uint8_t*)bmp_write_line(target, span.y0 + y) + (size_t)span.x0 * Put::BYTES;
        // The step is the full image width even when fewer columns are drawn; stepping by cols
        // would shear a cut image.
        const uint32_t* words = image.pixels + (size_t)y * width;
        // Image rows 0 and 1 share field row 0, rows 2 and 3 share row 1; x >> 1 does the same for
        // columns.
        const int8_t* samples = span.field + (size_t)(y >> 1) * hw;
        for (int x = 0; x < span.cols; x++) {
            const int p = samples[x >> 1];
            // Channel 0 sits in the upper 16 bits, channels 1 and 2 in the two low bytes. With
            // channel 0 at 0 and p = -10, the sum's low 16 bits are 65476, which reads as -60 once
            // signed.
            const uint32_t w = words[x];
            // Channel 0 wraps in 16 bits: the hue circle closes, red is clamped later.
            const int16_t c0 = (int16_t)(uint16_t)((w >> 16) + (unsigned)((6 * p) & masks.m0));
            const uint8_t c1 = clamp_byte((int)((w >> 8) & 0xFF) + (p & masks.m1));
            const uint8_t c2 = clamp_byte((int)(w & 0xFF) + (p & masks.m2));
            put(line, x, CONVERT(c0, c1, c2));
        }
        bmp_unwrite_line(target);
    }
}

// Turns the run-time space into a template argument. Put8 is passed in because it carries the map;
// the other writers hold nothing and use the default.
template <typename Put>
void draw_in_space(BITMAP* target, const ColourSpaceImage& image, const ImageSpan& span, ChannelMasks masks,
                   int space, Put put = Put())
{
    switch (space) {
    case ColourSpaceRGB: draw_image<rgb_to_rgb_packed, Put>(target, image, span, masks, put); break;
    case ColourSpaceHSV: draw_image<hsv_to_rgb, Put>(target, image, span, masks, put); break;
    case ColourSpaceHLS: draw_image<hls_to_rgb, Put>(target, image, span, masks, put); break;
    default: break;
    }
}

}  // namespace

// Also the working path for 8 bpp without a map, which render_image_plasma hands over before it
// acquires the target.
void render_image_plasma_reference(BITMAP* target, const PlasmaState* plasma, const Settings* s,
                                   const RGB_MAP* map, const ColourSpaceImage& image)
{
    const int width = image.width;
    const int height = image.height;
    const int space = s->UseColorSpace;
    const int32_t* flags = colour_space_flags(s, space);
    // No conversion exists for other spaces (the image holds zeros then).
    if (!flags || !plasma->plasma_field || width <= 0 || height <= 0)
        return;
    // The field must cover the whole image, one sample per 2 x 2 pixels.
    if ((width + 1) >> 1 > plasma->half_width || (height + 1) >> 1 > plasma->half_height)
        return;

    ImageSpan span;
    span.x0 = centre_offset_aligned(width, target->w);
    span.y0 = centre_offset(height, target->h);
    // An 800-pixel image at x0 = 0 on a 640-pixel target leaves 640 columns.
    span.cols = target->w - span.x0 < width ? target->w - span.x0 : width;
    span.rows = target->h - span.y0 < height ? target->h - span.y0 : height;
    if (span.cols <= 0 || span.rows <= 0)
        return;
    // The field's bytes are read as signed here: 128 to 255 count as -128 to -1, so the modulation
    // goes both ways.
    span.field = (const int8_t*)plasma->plasma_field;
    span.half_width = plasma->half_width;
    ChannelMasks masks = {flags[0] ? -1 : 0, flags[1] ? -1 : 0, flags[2] ? -1 : 0};

    acquire_bitmap(target);
    switch (bitmap_color_depth(target)) {
    case 8: draw_in_space<Put8>(target, image, span, masks, space, Put8{map}); break;
    case 15: draw_in_space<Put15>(target, image, span, masks, space); break;
    case 16: draw_in_space<Put16>(target, image, span, masks, space); break;
    case 24:
        if (_rgb_b_shift_24 == 0)
            draw_in_space<Put24Bgr>(target, image, span, masks, space);
        else
            draw_in_space<Put24Rgb>(target, image, span, masks, space);
        break;
    case 32: draw_in_space<Put32>(target, image, span, masks, space); break;
    default: break;
    }
    release_bitmap(target);
}
