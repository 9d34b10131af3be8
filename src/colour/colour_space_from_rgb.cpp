// Conversions from RGB into the three colour spaces, run once per pixel while
// an image is prepared. Evaluated in extended precision; the only rounding to
// single precision is that of the HLS lightness.
#include "colour/colour_space.h"

namespace {

// Not 1535/6: the decimal constant maps cyan to 767 and blue to 1023.
const long double HUE_SCALE = 255.83333;

struct Unit {
    long double r, g, b, max, min, delta;
};

Unit to_unit(uint8_t red, uint8_t green, uint8_t blue)
{
    Unit u;
    u.r = red / 255.0L;
    u.g = green / 255.0L;
    u.b = blue / 255.0L;
    u.max = u.r > u.g ? u.r : u.g;
    if (u.b > u.max)
        u.max = u.b;
    u.min = u.r < u.g ? u.r : u.g;
    if (u.b < u.min)
        u.min = u.b;
    u.delta = u.max - u.min;
    return u;
}

// Hue in sixths of a turn, 0 <= h < 6; red wins ties over green, green over blue.
long double hue_sixths(const Unit& u)
{
    long double h;
    if (u.r == u.max)
        h = (u.g - u.b) / u.delta;
    else if (u.g == u.max)
        h = (u.b - u.r) / u.delta + 2;
    else
        h = (u.r - u.g) / u.delta + 4;
    if (h < 0)
        h = h + 6;
    return h;
}

// Values here are within 0 ... 1535.5, so the conversion cannot overflow.
int round_half_up(long double v)
{
    return (int)(v + 0.5L);
}

}  // namespace

void rgb_to_rgb(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2)
{
    *c0 = red;
    *c1 = green;
    *c2 = blue;
}

void rgb_to_hsv(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2)
{
    const Unit u = to_unit(red, green, blue);
    const long double s = u.max != 0 ? u.delta / u.max : 0;
    const long double h = s != 0 ? hue_sixths(u) : 0;
    *c0 = (int16_t)round_half_up(h * HUE_SCALE);
    *c1 = (uint8_t)round_half_up(s * 255);
    *c2 = (uint8_t)round_half_up(u.max * 255);
}

void rgb_to_hls(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2)
{
    const Unit u = to_unit(red, green, blue);
    const long double sum = u.max + u.min;
    const float l = (float)(sum * 0.5L);
    long double h = 0, s = 0;
    if (u.delta >= 0.00048828125L) {
        s = l <= 0.5f ? u.delta / sum : u.delta / (2 - sum);
        h = hue_sixths(u);
    }
    *c0 = (int16_t)round_half_up(h * HUE_SCALE);
    *c1 = (uint8_t)round_half_up(l * 255.0L);
    *c2 = (uint8_t)round_half_up(s * 255);
}
