// The image row one pixel at a time, with the scalar conversions to RGB.
#include <cstring>

#include "colour/colour_space.h"
#include "plasma/image_rows.h"
#include "settings/settings.h"

namespace {

typedef uint32_t (*ToRgb)(int16_t, uint8_t, uint8_t);

inline uint8_t clamp_byte(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Packs 0xRRGGBB by keeping the top bits of each channel. For 0xFF8040 the 5-bit channels are 31,
// 16 and 8, giving 0x7E08 both as the 15-bit pixel and as the map index, which therefore stays
// below 32768.
void put(const ImageRow& row, int x, uint32_t rgb)
{
    uint8_t* out = row.out;
    uint16_t v16;
    switch (row.format) {
    case ImagePixelsMapped8:
        out[x] = row.map[((rgb & 0xF80000) >> 9) | ((rgb & 0xF800) >> 6) | ((rgb & 0xF8) >> 3)];
        break;
    case ImagePixels15:
        v16 = (uint16_t)(((rgb & 0xF80000) >> 9) | ((rgb & 0xF800) >> 6) | ((rgb & 0xF8) >> 3));
        // Copied bytewise because `out` may have any alignment.
        memcpy(out + 2 * x, &v16, 2);
        break;
    case ImagePixels16:
        v16 = (uint16_t)(((rgb & 0xF80000) >> 8) | ((rgb & 0xFC00) >> 5) | ((rgb & 0xF8) >> 3));
        memcpy(out + 2 * x, &v16, 2);
        break;
    case ImagePixels24Bgr:
        out[3 * x] = (uint8_t)rgb;
        out[3 * x + 1] = (uint8_t)(rgb >> 8);
        out[3 * x + 2] = (uint8_t)(rgb >> 16);
        break;
    case ImagePixels24Rgb:
        out[3 * x] = (uint8_t)(rgb >> 16);
        out[3 * x + 1] = (uint8_t)(rgb >> 8);
        out[3 * x + 2] = (uint8_t)rgb;
        break;
    case ImagePixels32:
        memcpy(out + 4 * x, &rgb, 4);
        break;
    default:
        break;
    }
}

}  // namespace

void modulate_image_row_reference(const ImageRow& row)
{
    ToRgb convert = row.space == ColourSpaceRGB   ? rgb_to_rgb_packed
                    : row.space == ColourSpaceHSV ? hsv_to_rgb
                    : row.space == ColourSpaceHLS ? hls_to_rgb
                                                  : nullptr;
    // An unknown space leaves the output row untouched.
    if (!convert)
        return;
    // Sign extension turns 0xFFFF into -1, so `p & m1` keeps a negative sample intact. With a mask
    // of 65535, a sample of -5 would become 65531 and clamp to 255.
    const int m0 = (int16_t)row.mask0, m1 = (int16_t)row.mask1, m2 = (int16_t)row.mask2;
    for (int x = 0; x < row.count; x++) {
        // Pixels 4 and 5 both read sample 2; with an odd count the last sample serves one pixel.
        const int p = row.samples[x >> 1];
        const uint32_t w = row.words[x];
        // Channel 0 wraps in 16 bits: the hue circle closes, red is clamped later.
        const int16_t c0 = (int16_t)(uint16_t)((w >> 16) + (unsigned)((6 * p) & m0));
        // Saturates instead of wrapping: 250 + 20 gives 255, not 14.
        const uint8_t c1 = clamp_byte((int)((w >> 8) & 0xFF) + (p & m1));
        const uint8_t c2 = clamp_byte((int)(w & 0xFF) + (p & m2));
        put(row, x, convert(c0, c1, c2));
    }
}
