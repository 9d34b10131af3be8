#include "colour/image_builders.h"
#include "image/image_source.h"

bool convert_source_image(const Settings* s, CancelTest cancel)
{
    if (!source_image)
        return true;
    bool converted = build_colour_space_image(&image_record, s, source_image, source_palette, cancel);
    destroy_bitmap(source_image);
    source_image = nullptr;
    return converted;
}
