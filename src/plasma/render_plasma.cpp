/*
 * Picks one renderer per frame: a null or invalid image falls back to the raw field, and a null
 * target draws nothing.
 */
#include "plasma/render_paths.h"

void render_plasma(BITMAP* target, const PlasmaState* plasma, const Settings* s, const ColourTable* colours,
                   const ColourSpaceImage* image, RenderScratch* scratch)
{
    if (!target)
        return;
    if (image && colour_space_image_valid(image))
        render_image_plasma(target, plasma, s, colours->rgb_map, *image, scratch);
    else
        render_raw_plasma(target, plasma, colours, scratch);
}
