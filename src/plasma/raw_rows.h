// One line of the raw plasma: every sample as two adjacent pixels.
#pragma once

#include <cstdint>

#include "plasma/packed_pixels.h"

// The widest 24-bpp line that is built in a buffer before it is streamed.
const int RAW_STREAM_LINE_BYTES = 3 * 8192;

// Writes `cols` pixels into `first` and, unless null, the same into
// `second`; an odd count ends with the first pixel of a pair. Each sample is
// looked up in `packed` and its pair stored at once (8 bpp stores the sample
// itself), on vectors of the fastest kind the processor has. `stream`: the
// frame is too large for the caches, so 24 and 32-bpp pairs written into
// both lines go past them (the pixels are the same either way); 24-bpp lines
// are then built first in `stream_line` (RAW_STREAM_LINE_BYTES, or null).
void write_raw_lines(const PackedPixels& packed, const uint8_t* samples, int cols, uint8_t* first, uint8_t* second,
                     bool stream, uint8_t* stream_line);

