// One line of the raw plasma: every sample as two adjacent pixels.
#pragma once

#include <cstdint>

#include "colour/packed_pixels.h"

// Writes `cols` pixels; an odd count ends with the first pixel of a pair.
// 8 bpp writes the samples themselves (palette indices), on vectors of the
// fastest kind the processor has; the other depths look each sample up in
// `packed` and store its pair at once.
void write_raw_line(const PackedPixels& packed, const uint8_t* samples, int cols, uint8_t* line);
