#include "plasma/render_paths.h"

void render_plasma(BITMAP* target, const Settings* s, const ColourSpaceImage* image)
{
    if (!target)
        return;
    if (image && colour_space_image_valid(image))
        render_image_plasma(target, s, *image);
    else
        render_raw_plasma(target);
}
