#include "colour/colour_space_image.h"

#include <climits>
#include <cstdlib>

#include "colour/colour_space.h"
#include "settings/settings.h"
#include "system/large_buffers.h"

namespace {

// The frames read both planes in step. Where their addresses agree in every
// low bit (two buffers on huge pages), the pairs of lines compete for the
// same cache sets; the second plane starts this far off instead.
const size_t PLANE_STAGGER = 17 * 64;

// Both planes live in one block, which hue_parts holds.
void free_planes(ColourSpaceImage* image)
{
    free(image->hue_parts);
    image->hue_parts = nullptr;
    image->channels12 = nullptr;
    image->planes_space = 0;
}

}  // namespace

void init_colour_space_image(ColourSpaceImage* image)
{
    image->width = 0;
    image->height = 0;
    image->pixels = nullptr;
    image->hue_parts = nullptr;
    image->channels12 = nullptr;
    image->planes_space = 0;
}

bool allocate_colour_space_image(ColourSpaceImage* image, int width, int height)
{
    // Whatever the record held before is not leaked by a second allocation.
    free(image->pixels);
    image->pixels = nullptr;
    free_planes(image);
    // Refuse sizes whose byte count does not fit an int: the renderer indexes
    // the words with ints, and the product must not wrap.
    if (width < 0 || height < 0)
        return false;
    const long long words = (long long)width * height;
    if (words > INT_MAX / (long long)sizeof(uint32_t))
        return false;
    // At least one word, so that an empty image is still a valid record.
    uint32_t* pixels = (uint32_t*)allocate_large(words > 0 ? (size_t)words * sizeof(uint32_t) : sizeof(uint32_t));
    if (!pixels)
        return false;
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    return true;
}

void release_colour_space_image(ColourSpaceImage* image)
{
    free(image->pixels);
    free_planes(image);
    init_colour_space_image(image);
}

uint16_t hue_parts_of(int16_t hue, int colour_space)
{
    const int h = colour_detail::normalise_hue(hue);
    const int sector = h >> 8;
    int weight = h & 255;
    if (colour_space == ColourSpaceHLS && (sector & 1))
        weight = 255 - weight;
    return (uint16_t)(((2 * sector + 1) << 8) | weight);
}

bool allocate_image_planes(ColourSpaceImage* image, const Settings* s, int colour_space)
{
    free_planes(image);
    if (!image->pixels || (colour_space != ColourSpaceHSV && colour_space != ColourSpaceHLS))
        return false;
    // Frames that modulate the hue never read them.
    if (colour_space_flags(s, colour_space)[0])
        return false;
    const size_t count = (size_t)image->width * (size_t)image->height;
    const size_t bytes = (count > 0 ? count : 1) * sizeof(uint16_t);
    const size_t second = (bytes + 63) / 64 * 64 + PLANE_STAGGER;
    unsigned char* block = (unsigned char*)allocate_large(second + bytes);
    if (!block)
        return false;
    image->hue_parts = (uint16_t*)block;
    image->channels12 = (uint16_t*)(block + second);
    image->planes_space = colour_space;
    return true;
}

void split_image_rows(ColourSpaceImage* image, int begin, int end)
{
    const size_t first = (size_t)begin * (size_t)image->width;
    split_words(image->pixels + first, (size_t)(end - begin) * (size_t)image->width, image->planes_space,
                image->hue_parts + first, image->channels12 + first);
}

namespace {

void split_rows(void* image, int begin, int end)
{
    split_image_rows((ColourSpaceImage*)image, begin, end);
}

}  // namespace

void add_image_planes(ColourSpaceImage* image, const Settings* s, int colour_space, const RowWork* work)
{
    if (!allocate_image_planes(image, s, colour_space))
        return;
    if (image->width > 0)
        for_rows(work, image->height, split_rows, image);
}
