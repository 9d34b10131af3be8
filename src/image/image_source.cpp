#include "image/image_source.h"

#include <cstring>

void init_source_image(SourceImage* source)
{
    memset(source, 0, sizeof *source);
}
