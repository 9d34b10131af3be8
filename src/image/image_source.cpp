/*
 * Starts a source image record empty, and later lets go of its bitmap without destroying a lent
 * one.
 */
#include "image/image_source.h"

#include <cstring>

void init_source_image(SourceImage* source)
{
    memset(source, 0, sizeof *source);
}

void drop_source_image(SourceImage* source)
{
    if (source->source_image && !source->source_is_kept)
        destroy_bitmap(source->source_image);
    source->source_image = nullptr;
    source->source_is_kept = false;
}
