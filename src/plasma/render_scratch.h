// The renderers' working memory, one per run, so that runs drawn at once
// never share a buffer.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "plasma/image_rows.h"
#include "plasma/raw_rows.h"

struct RenderScratch {
    // 24 bpp raw lines built here, then streamed into both lines of a block.
    alignas(64) uint8_t raw_line[RAW_STREAM_LINE_BYTES];
    // The run's RGB map with room after it: the vector rows read a few bytes past its end.
    alignas(64) uint8_t map[sizeof(RGB_MAP) + MAP_SLACK];
};
