#include "image/image_source.h"

ColourSpaceImage image_record = {0, 0, nullptr, nullptr, nullptr, 0};
BITMAP* source_image = nullptr;
PALETTE source_palette;
int source_width = 0, source_height = 0, source_depth = 0;
PixelLayout source_pixel_layout = {0, 0, 0, 0};
