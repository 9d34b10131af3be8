// Per-pixel conversions to packed RGB. They run for every pixel of every
// frame, so they use integer additions, multiplications and shifts only:
// no division, no floating point, no look-up table. (Checked with
// `objdump -d` of the -O2 object: no div/idiv and no x87/SSE arithmetic.)
// Defined here, inline, so that the image renderer's loops take them in.
// Include colour/colour_space.h, which includes this.
#pragma once

#include <cstdint>

namespace colour_detail {

inline uint32_t pack(int red, int green, int blue)
{
    return ((uint32_t)red << 16) | ((uint32_t)green << 8) | (uint32_t)blue;
}

// Any 16-bit hue into 0 ... 1535. Hues within a turn of the circle take at
// most one step, so the loops cost nothing for the renderer's hues.
inline int normalise_hue(int hue)
{
    while (hue < 0)
        hue += HUE_STEPS;
    while (hue > HUE_STEPS - 1)
        hue -= HUE_STEPS;
    return hue;
}

}  // namespace colour_detail

inline uint32_t rgb_to_rgb_packed(int16_t red, uint8_t green, uint8_t blue)
{
    int r = red < 0 ? 0 : (red > 255 ? 255 : red);
    return colour_detail::pack(r, green, blue);
}

inline uint32_t hsv_to_rgb(int16_t hue, uint8_t saturation, uint8_t value)
{
    const int v = value;
    if (saturation == 0)
        return colour_detail::pack(v, v, v);
    const int h = colour_detail::normalise_hue(hue);
    // (S x V) >> 8 keeps full saturation at V = 255 one short of V, so the
    // smallest channel is 1 there, not 0.
    const int k = (saturation * v) >> 8;
    const int x = ((h & 255) * k) >> 8;
    const int m = v - k;
    switch (h >> 8) {
    case 0: return colour_detail::pack(v, m + x, m);
    case 1: return colour_detail::pack(v - x, v, m);
    case 2: return colour_detail::pack(m, v, m + x);
    case 3: return colour_detail::pack(m, v - x, v);
    case 4: return colour_detail::pack(m + x, m, v);
    default: return colour_detail::pack(v, m, v - x);
    }
}

inline uint32_t hls_to_rgb(int16_t hue, uint8_t lightness, uint8_t saturation)
{
    const int l = lightness;
    if (saturation == 0)
        return colour_detail::pack(l, l, l);
    const int h = colour_detail::normalise_hue(hue);
    const int ls = (l * saturation) >> 8;
    const int top = l < 128 ? l + ls : l + saturation - ls - 1;
    const int bottom = 2 * l - top;
    const int span = top - bottom;
    const int f = h & 255;
    const int up = bottom + ((span * f) >> 8);
    // The falling edge uses 255 - f, so it starts just below the top.
    const int down = bottom + ((span * (255 - f)) >> 8);
    switch (h >> 8) {
    case 0: return colour_detail::pack(top, up, bottom);
    case 1: return colour_detail::pack(down, top, bottom);
    case 2: return colour_detail::pack(bottom, top, up);
    case 3: return colour_detail::pack(bottom, down, top);
    case 4: return colour_detail::pack(up, bottom, top);
    default: return colour_detail::pack(top, bottom, down);
    }
}
