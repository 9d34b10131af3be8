// The size in pixels of a surface's buffers, and whether a viewport maps
// them onto the surface's logical size. Pure arithmetic, so that the choice
// can be checked without a compositor.
#pragma once

#include <cstdint>

struct SurfaceScaleInput {
    int logical_width, logical_height;  // the surface's size in the compositor's units
    int integer_scale;                  // wl_output's scale, as GTK draws with it
    bool viewporter;                    // the compositor offers wp_viewporter
    uint32_t preferred_scale;           // wp_fractional_scale_v1's, in 120ths; 0 when not given
    bool covers_output;                 // the surface is exactly its output's logical size
    int mode_width, mode_height;        // the output's current mode; 0 when unknown
    int32_t transform;                  // the output's wl_output transform
};

struct SurfacePixels {
    int width, height;  // of the buffer
    int buffer_scale;   // for wl_surface.set_buffer_scale
    bool viewport;      // the viewport's destination is the logical size
};

// On a surface that covers an output, that output's own pixels; else the
// fractional scale where the compositor names one; else the integer scale.
// The viewport is used only where the integer scale would give other pixels.
SurfacePixels choose_surface_pixels(const SurfaceScaleInput& in);
