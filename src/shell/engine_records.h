// The engine's process-wide records (prepared image, source image) taken out and put back whole, so that several
// plasmas of different sizes (one per Wayland output) take turns in them.
#pragma once

#include <allegro.h>

#include "image/image_source.h"

struct EngineRecords {
    ColourSpaceImage image;
    BITMAP* source_image;
    PALETTE source_palette;
    int source_width, source_height, source_depth;
    PixelLayout source_pixel_layout;
};

// Copies the live records into `to`; what they point to now belongs to `to`.
void take_engine_records(EngineRecords* to);
// Makes `from` the live records again.
void put_engine_records(const EngineRecords& from);
