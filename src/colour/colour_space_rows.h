// Rows of packed RGB pixels turned into colour-space words, and words split
// into the planes: vector forms for every SIMD target, picked at run time,
// and the one-pixel-at-a-time references they are compared with.
#pragma once

#include <cstddef>
#include <cstdint>

// `count` pixels 0x??RRGGBB (the top byte is ignored) into words of
// `colour_space` (ColourSpaceRGB, ColourSpaceHSV or ColourSpaceHLS; any
// other gives zeros), the same words rgb_to_rgb, rgb_to_hsv and rgb_to_hls make.
void rgb_row_to_words(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words);
void rgb_row_to_words_reference(const uint32_t* rgb, size_t count, int colour_space, uint32_t* words);

// split_words (colour_space_image.h) one word at a time through hue_parts_of.
void split_words_reference(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts,
                           uint16_t* channels12);
