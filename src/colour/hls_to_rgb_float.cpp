// Floating-point HLS to RGB with the hue in degrees, for the colour wheel.
#include <cmath>

#include "colour/colour_space.h"

namespace {

// Truncates toward zero into 0 ... 255; NaN and out-of-range inputs (lightness
// or saturation outside 0 ... 1) cannot produce an out-of-range channel.
int channel(long double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return (int)v;
}

}  // namespace

void hls_to_rgb_float(float hue, float lightness, float saturation, int* red, int* green, int* blue)
{
    const long double e = lightness * 255.0L;
    if (saturation < 1.1920929e-07f) {
        *red = *green = *blue = channel(e + 0.5L);
        return;
    }
    const float max = (float)(e <= 127.5L ? e + saturation * e : e + saturation * 255.0L - saturation * e);
    const float min = (float)(2 * e - max);
    float p = (float)(std::fmod((double)hue, 360.0) / 60.0);
    if (p < 0)
        p = (float)(p + 6.0L);
    const long double hi = max + 0.5L;
    const long double lo = min + 0.5L;
    const long double span = hi - lo;
    long double r, g, b;
    if (p < 1) {
        r = hi; g = lo + p * span; b = lo;
    } else if (p < 2) {
        r = lo + (2.0L - p) * span; g = hi; b = lo;
    } else if (p < 3) {
        r = lo; g = hi; b = lo + (p - 2.0L) * span;
    } else if (p < 4) {
        r = lo; g = lo + (4.0L - p) * span; b = hi;
    } else if (p < 5) {
        r = lo + (p - 4.0L) * span; g = lo; b = hi;
    } else {
        r = hi; g = lo; b = lo + (6.0L - p) * span;
    }
    *red = channel(r);
    *green = channel(g);
    *blue = channel(b);
}
