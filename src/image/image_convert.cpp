#include "colour/image_builders.h"
#include "display/run_control.h"
#include "image/image_source.h"

bool convert_source_image(const Settings* s)
{
    if (!source_image)
        return true;
    bool converted = build_colour_space_image(&image_record, s, source_image, source_palette, should_stop);
    destroy_bitmap(source_image);
    source_image = nullptr;
    return converted;
}
