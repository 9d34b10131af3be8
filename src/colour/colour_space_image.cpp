#include "colour/colour_space_image.h"

#include <climits>
#include <cstdlib>

void init_colour_space_image(ColourSpaceImage* image)
{
    image->width = 0;
    image->height = 0;
    image->pixels = nullptr;
}

bool allocate_colour_space_image(ColourSpaceImage* image, int width, int height)
{
    // Whatever the record held before is not leaked by a second allocation.
    free(image->pixels);
    image->pixels = nullptr;
    // Refuse sizes whose byte count does not fit an int: the renderer indexes
    // the words with ints, and the product must not wrap.
    if (width < 0 || height < 0)
        return false;
    const long long words = (long long)width * height;
    if (words > INT_MAX / (long long)sizeof(uint32_t))
        return false;
    // At least one word, so that an empty image is still a valid record.
    uint32_t* pixels = (uint32_t*)malloc(words > 0 ? (size_t)words * sizeof(uint32_t) : sizeof(uint32_t));
    if (!pixels)
        return false;
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    return true;
}

void release_colour_space_image(ColourSpaceImage* image)
{
    if (image->pixels)
        free(image->pixels);
    init_colour_space_image(image);
}
