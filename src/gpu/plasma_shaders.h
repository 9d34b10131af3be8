// The plasma drawn by OpenGL ES 3.0 fragment shaders in integer arithmetic:
// the field summed from the two wave tables and folded, then either looked up
// in the colour table as 2 x 2 blocks (the raw path) or added to the prepared
// image's colour-space words and converted to RGB (the image path), byte for
// byte as the processor draws them.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

#include "plasma/centring.h"
#include "plasma/plasma_motion.h"

// Everything one frame is drawn from.
struct GpuFrame {
    int width, height;
    int x, y, surface_height;  // where it goes in the surface, from the top left
    FieldSources sources;
    bool image;        // the image path, else the raw one
    FramePlace place;  // the blocks' pixels, or the image's
    // The raw path: through the colour table (256 x r, g, b, filler), else greys.
    bool clut;
    const uint8_t* colour_table;
    // The image path: its colour space, and -1 where a channel is modulated.
    int space;
    int masks[3];
};

struct PlasmaShaders {
    GLuint raw = 0, image = 0, overlay = 0, vao = 0;
    GLuint distance = 0, sine = 0, colours = 0, words = 0, overlay_words = 0;
    int overlay_width = 0, overlay_height = 0;
};

// In the current context. False with `error` set.
bool init_plasma_shaders(PlasmaShaders* shaders, std::string* error);
// The run's wave tables (2 half_width x 2 half_height bytes each) and its
// image's words (none: null), once per build.
void upload_wave_tables(PlasmaShaders* shaders, const uint8_t* distance, const uint8_t* sine, int half_width,
                        int half_height);
void upload_image_words(PlasmaShaders* shaders, const uint32_t* words, int width, int height);
// Into the surface bound, at the frame's place in it.
void draw_plasma_frame(PlasmaShaders* shaders, const GpuFrame& frame);
// The statistics overlay's text as drawn into a 32-bit bitmap (its rows),
// the rest of which is 0xFF000000; and drawn over the frame from its top
// left. `shifts`: the bitmap's red, green and blue shifts.
void upload_overlay(PlasmaShaders* shaders, const uint32_t* const* rows, int width, int height);
void draw_overlay(PlasmaShaders* shaders, const GpuFrame& frame, const int shifts[3]);
void free_plasma_shaders(PlasmaShaders* shaders);
