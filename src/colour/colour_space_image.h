// A prepared image: width x height colour-space words, row-major, owned here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "colour/row_work.h"
#include "settings/settings.h"

struct ColourSpaceImage {
    int width;
    int height;
    uint32_t* pixels;  // null when the image holds nothing
    // Both null, or for an HSV or HLS image whose hue the settings leave
    // alone, the words again in two planes, made for `planes_space`: the
    // hue's parts (hue_parts_of) and channels 1 and 2 as bits 15-0 of the
    // word, each less 128 (as signed bytes, which the frames add to). With
    // the hue fixed, what it decides is decided once here: which channel
    // is the highest, which the lowest, and the weight of the third.
    uint16_t* hue_parts;
    uint16_t* channels12;
    int planes_space;
};

// The hue's parts: bits 7-0 the weight of the middle channel between the
// lowest and the highest (HLS: 255 - the hue's step in a falling sector;
// HSV: the step itself, since its falling value is counted from the top),
// bits 15-8 twice the hue's sector plus one. With the byte below, that is
// where the sector's 16-bit entry lies in a table of byte pairs, through
// which the frames learn which channel takes which value; and bit 8 is
// always set.
const uint16_t HUE_FALLING = 1 << 9;  // odd sectors: the middle falls as the hue grows
// Any 16-bit hue's parts for HSV or HLS.
uint16_t hue_parts_of(int16_t hue, int colour_space);

void init_colour_space_image(ColourSpaceImage* image);
inline bool colour_space_image_valid(const ColourSpaceImage* image) { return image->pixels != nullptr; }
// Allocates uninitialised words, freeing any the record held (and its
// planes). Refuses negative sizes and byte counts beyond INT_MAX. On failure
// pixels is null and the size is unchanged.
bool allocate_colour_space_image(ColourSpaceImage* image, int width, int height);
// Frees the words and planes (if any) and zeroes the record.
void release_colour_space_image(ColourSpaceImage* image);

// `count` words of an HSV or HLS image in the two planes (vector code; the
// scalar form is split_words_reference in colour_space_rows.h).
void split_words(const uint32_t* words, size_t count, int colour_space, uint16_t* hue_parts, uint16_t* channels12);
// Fills the planes from the words for the HSV and HLS spaces when the
// settings leave the hue alone; otherwise, and without the memory for them,
// the image has none (and frames read the words).
void add_image_planes(ColourSpaceImage* image, const Settings* s, int colour_space, const RowWork* work = nullptr);
// add_image_planes in two steps, for builders that fill the planes row by
// row as they make the words: the planes' memory (true when the image is to
// have planes), then rows [begin, end) of the planes from the words.
bool allocate_image_planes(ColourSpaceImage* image, const Settings* s, int colour_space);
void split_image_rows(ColourSpaceImage* image, int begin, int end);
