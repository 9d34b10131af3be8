// A prepared image: width x height colour-space words, row-major, owned here.
#pragma once

#include <cstdint>

struct ColourSpaceImage {
    int width;
    int height;
    uint32_t* pixels;  // null when the image holds nothing
};

void init_colour_space_image(ColourSpaceImage* image);
inline bool colour_space_image_valid(const ColourSpaceImage* image) { return image->pixels != nullptr; }
// Allocates uninitialised words, freeing any the record held. Refuses negative
// sizes and byte counts beyond INT_MAX. On failure pixels is null and the size is unchanged.
bool allocate_colour_space_image(ColourSpaceImage* image, int width, int height);
// Frees the words (if any) and zeroes the record.
void release_colour_space_image(ColourSpaceImage* image);
