#include "display/image_source.h"
#include "plasma/frame.h"
#include "plasma/render_paths.h"

void render_plasma(BITMAP* target)
{
    if (!target)
        return;
    if (colour_space_image_valid(&image_record))
        render_image_plasma(target);
    else
        render_raw_plasma(target);
}
