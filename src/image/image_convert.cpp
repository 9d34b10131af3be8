/*
 * Converts the source image and its palette into image_record, then gives up the source.
 */
#include "colour/image_builders.h"
#include "image/image_source.h"

bool convert_source_image(ColourSpaceImage* image_record, SourceImage* source, const Settings* s, CancelTest cancel,
                          const RowWork* work)
{
    // Having no source image counts as success; image_record stays untouched.
    if (!source->source_image)
        return true;
    bool converted = build_colour_space_image(image_record, s, source->source_image, source->source_palette, cancel, work);
    // Dropped even when the build returns false.
    drop_source_image(source);
    return converted;
}
