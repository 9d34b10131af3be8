// A prepared image: width x height colour-space words, row-major, owned here.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColourSpaceImage {
    int width;
    int height;
    uint32_t* pixels;  // null when the image holds nothing
    // Both null, or for an HSV or HLS image the words again in two planes:
    // each hue (channel 0) brought into 0 ... 1535, and channels 1 and 2 as
    // bits 15-0 of the word. Frames that leave the hue alone read these, with
    // no hue to bring into the circle and no words to take apart.
    uint16_t* hues;
    uint16_t* channels12;
};

void init_colour_space_image(ColourSpaceImage* image);
inline bool colour_space_image_valid(const ColourSpaceImage* image) { return image->pixels != nullptr; }
// Allocates uninitialised words, freeing any the record held (and its
// planes). Refuses negative sizes and byte counts beyond INT_MAX. On failure
// pixels is null and the size is unchanged.
bool allocate_colour_space_image(ColourSpaceImage* image, int width, int height);
// Frees the words and planes (if any) and zeroes the record.
void release_colour_space_image(ColourSpaceImage* image);

// `count` words in the two planes.
void split_words(const uint32_t* words, size_t count, uint16_t* hues, uint16_t* channels12);
// Fills the planes from the words for the HSV and HLS spaces when the live
// settings leave the hue alone; otherwise, and without the memory for them,
// the image has none (and frames read the words).
void add_image_planes(ColourSpaceImage* image, int colour_space);
