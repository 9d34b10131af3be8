// The built-in colour wheel: hue is the angle around the centre (clockwise
// on the screen, since y grows downwards), saturation falls off with the
// distance, measured against half the height in both directions.
#include <cmath>
#include <cstring>

#include "colour/colour_space.h"
#include "colour/image_builders.h"
#include "settings/settings.h"

namespace {

// 180 / pi and 1535 / (2 pi), both in single precision.
const float DEGREES_PER_RADIAN = 57.29578f;
const float HUE_PER_RADIAN = 244.30284f;

uint32_t wheel_word(int colour_space, float angle, float falloff)
{
    switch (colour_space) {
    case ColourSpaceRGB: {
        int r, g, b;
        hls_to_rgb_float((float)(angle * (long double)DEGREES_PER_RADIAN), 0.5f, falloff, &r, &g, &b);
        return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
    }
    case ColourSpaceHSV:
    case ColourSpaceHLS: {
        // -767 ... 768, stored as its 16-bit pattern; the conversions to RGB wrap it.
        const int hue = (int)(angle * (long double)HUE_PER_RADIAN + 0.5L);
        const uint32_t s = (uint32_t)(int)(falloff * 255.0L + 0.5L) & 255;
        const uint32_t h = (uint32_t)(uint16_t)hue << 16;
        return colour_space == ColourSpaceHSV ? h | (s << 8) | 255 : h | (128 << 8) | s;
    }
    default:
        return 0;
    }
}

struct WheelRows {
    uint32_t* pixels;
    int width, height, colour_space;
};

void wheel_rows(void* arg, int begin, int end)
{
    const WheelRows& w = *(const WheelRows*)arg;
    const long double half_height = w.height * 0.5L;
    for (int i = begin; i < end; i++) {
        const float y = (float)(i - half_height);
        uint32_t* out = w.pixels + (size_t)i * (size_t)w.width;
        for (int j = 0; j < w.width; j++) {
            const float x = (float)(j - w.width * 0.5L);
            const float angle = (float)std::atan2((double)y, (double)x);
            const float r = (float)std::hypot((double)x, (double)y);
            const long double q = r / half_height;
            // 1 at the centre, 1/8 at half the height.
            const float falloff = (float)(1 / (7 * q * q * q + 1));
            out[j] = wheel_word(w.colour_space, angle, falloff);
        }
    }
}

}  // namespace

bool build_builtin_pattern(ColourSpaceImage* image, const Settings* s, int width, int height, CancelTest cancel,
                           const RowWork* work)
{
    if (!allocate_colour_space_image(image, width, height))
        return false;
    const int colour_space = s->UseColorSpace;
    WheelRows rows{image->pixels, width, height, colour_space};
    const int i = for_rows_until_cancelled(work, height, cancel, wheel_rows, &rows);
    // Rows not reached after an early stop hold zeros; the run ends without showing them.
    memset(image->pixels + (size_t)i * (size_t)width, 0, (size_t)(height - i) * (size_t)width * sizeof(uint32_t));
    add_image_planes(image, s, colour_space, work);
    return true;
}
