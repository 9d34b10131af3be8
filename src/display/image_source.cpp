#include "display/image_source.h"

// Placeholder until the image sources land: every source acts as one without
// an image, so the run takes the desktop resolution and shows the plasma alone.
ColourSpaceImage image_record = {0, 0, nullptr};
BITMAP* source_image = nullptr;
PALETTE source_palette;
int source_width = 0, source_height = 0, source_depth = 0;

bool acquire_source_image()
{
    return true;
}

bool fit_image(int, int)
{
    return true;
}

bool prepare_image(bool, int, int, int)
{
    return true;
}

bool convert_source_image()
{
    return true;
}

void show_image_centred(BITMAP*, const RGB*, bool, int, int, int)
{
}
