// One row of the image path: colour-space words modulated by field samples,
// converted to RGB and written in a pixel format. Plain pointers only, so
// the drawing code and the tests call it the same way.
#pragma once

#include <cstdint>

enum ImagePixelFormat {
    ImagePixelsMapped8,  // 8 bpp: index of the 5-bit (r, g, b) in a 32 x 32 x 32 map
    ImagePixels15,
    ImagePixels16,
    ImagePixels24Bgr,  // bytes b, g, r in memory order
    ImagePixels24Rgb,
    ImagePixels32,
};

const int MAP_SLACK = 3;

struct ImageRow {
    const uint32_t* words;  // `count` colour-space words
    // Both null, or for HSV and HLS the words in two planes, made for
    // `space` (see ColourSpaceImage): the hue's parts and channels 1 and 2
    // less 128. Rows whose hue is not modulated read these instead of the words.
    const uint16_t* hue_parts;
    const uint16_t* channels12;
    const int8_t* samples;  // (count + 1) / 2 field samples, one per two pixels
    int count;
    int space;                      // ColourSpaceRGB, ColourSpaceHSV or ColourSpaceHLS
    uint16_t mask0, mask1, mask2;   // 0xFFFF where a channel is modulated, else 0
    int format;                     // ImagePixelFormat
    // ImagePixelsMapped8: 32768 palette indices, [r][g][b], and then at least
    // MAP_SLACK readable bytes (the vector forms read four bytes at a time).
    const uint8_t* map;
    uint8_t* out;                   // `count` pixels; any alignment
    // The frame is too large for the caches: 15, 16 and 32-bpp pixels go
    // past them where `out` is aligned to whole vectors (the pixels are the
    // same either way).
    bool stream;
};

// The fastest vector form the processor has (picked at the first call).
void modulate_image_row(const ImageRow& row);
// One pixel at a time with the scalar conversions: the reference.
void modulate_image_row_reference(const ImageRow& row);
