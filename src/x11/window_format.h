// Turning 0x00RRGGBB rows into the pixels of a window's visual.
#pragma once

#include <X11/Xlib.h>
#include <cstdint>
#include <vector>

enum WindowFormatKind {
    FormatSame32,    // 32-bit pixels with 8-bit channels where the rows have them: a copy
    FormatTable32,   // 32-bit pixels, any channel masks
    FormatTable16,   // 16-bit pixels, any channel masks
    FormatTable24,   // 3-byte pixels
    FormatCube8,     // 8-bit pixels from a colour map
    FormatAny,       // anything else, pixel by pixel through Xlib
};

struct WindowFormat {
    WindowFormatKind kind = FormatAny;
    bool true_colour = true;
    // What each 8-bit channel value becomes in an X pixel, already in the
    // image's byte order for the 16- and 32-bit kinds.
    uint32_t red[256], green[256], blue[256];
    std::vector<unsigned long> cube;  // 3-3-2 colour cube, for colour-mapped visuals
    // DirectColor: 0 until the colour map's ramps are set up, then 1 when
    // identity ramps were stored, 2 when shared cells were allocated
    // (grey_pixels then holds the pixel of each grey level).
    int direct_ramps = 0;
    std::vector<unsigned long> grey_pixels;
};

// Sets the format up for images of `visual` laid out as `image` is. On
// colour-mapped visuals the cube's read-only cells are allocated in
// `colormap` once; a format that has them keeps them. On DirectColor
// visuals the colour map gets identity ramps once, so that every channel
// value shows as itself, as on TrueColor: stored where its cells can be
// written, else allocated as shared cells, one grey per level.
void build_window_format(WindowFormat* format, Display* display, Visual* visual, Colormap colormap,
                         const XImage* image);

// One channel value of 8 bits as it sits in an X pixel with this mask:
// narrower channels keep the high bits, wider ones repeat them, so that
// 255 is always full scale.
unsigned long channel_bits(unsigned value, unsigned long mask);

// Writes rows[0 … height-1] (each `width` pixels 0x00RRGGBB) into the image
// with their top left at (x, y); the image reaches that far.
void convert_rows(const WindowFormat& format, const unsigned char* const* rows, int width, int height,
                  XImage* image, int x = 0, int y = 0);
