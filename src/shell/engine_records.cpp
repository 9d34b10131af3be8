// Taking the engine's records out and putting them back: plain copies, the
// buffers they point to change hands and are never copied.
#include "shell/engine_records.h"

#include <cstring>


void take_engine_records(EngineRecords* to)
{
    to->image = image_record;
    to->source_image = source_image;
    memcpy(to->source_palette, source_palette, sizeof(PALETTE));
    to->source_width = source_width;
    to->source_height = source_height;
    to->source_depth = source_depth;
    to->source_pixel_layout = source_pixel_layout;
}

void put_engine_records(const EngineRecords& from)
{
    image_record = from.image;
    source_image = from.source_image;
    memcpy(source_palette, from.source_palette, sizeof(PALETTE));
    source_width = from.source_width;
    source_height = from.source_height;
    source_depth = from.source_depth;
    source_pixel_layout = from.source_pixel_layout;
}
