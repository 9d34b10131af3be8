// The buffer size of a surface: the output's mode, fractional scale, or the
// integer scale.
#include "wayland/wayland_scale.h"

namespace {

// A logical length times a scale in 120ths, rounded half away from zero, as
// the fractional-scale protocol asks.
int scaled_length(int logical, uint32_t scale120)
{
    return (int)(((int64_t)logical * scale120 + 60) / 120);
}

// wl_output transforms 1, 3, 5 and 7 turn the output a quarter: its mode's
// width runs along the logical height.
bool turns_quarter(int32_t transform)
{
    return transform & 1;
}

}  // namespace

SurfacePixels choose_surface_pixels(const SurfaceScaleInput& in)
{
    int scale = in.integer_scale > 0 ? in.integer_scale : 1;
    SurfacePixels integer{in.logical_width * scale, in.logical_height * scale, scale, false};
    if (!in.viewporter || in.logical_width <= 0 || in.logical_height <= 0)
        return integer;
    SurfacePixels exact{0, 0, 1, true};
    // A surface over a whole output has the mode's pixels, known before any
    // preferred scale arrives; a scale times the logical size may be a pixel
    // off it, and KWin says 1 before the output's 1.5.
    if (in.covers_output && in.mode_width > 0 && in.mode_height > 0) {
        bool turned = turns_quarter(in.transform);
        exact.width = turned ? in.mode_height : in.mode_width;
        exact.height = turned ? in.mode_width : in.mode_height;
    } else if (in.preferred_scale > 0) {
        exact.width = scaled_length(in.logical_width, in.preferred_scale);
        exact.height = scaled_length(in.logical_height, in.preferred_scale);
    } else {
        return integer;
    }
    if (exact.width <= 0 || exact.height <= 0 || (exact.width == integer.width && exact.height == integer.height))
        return integer;
    return exact;
}
