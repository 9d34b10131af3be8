// Memory bitmaps whose pixel block is replaced by one on huge pages.
#include "display/large_bitmap.h"

#include <allegro/internal/aintern.h>

#include "system/large_buffers.h"

BITMAP* create_large_bitmap(int depth, int width, int height)
{
    BITMAP* bitmap = create_bitmap_ex(depth, width, height);
    if (!bitmap || width <= 0 || height <= 0 || !bitmap->dat)
        return bitmap;
    const size_t row = (size_t)width * (size_t)((depth + 7) / 8);
    // The library's own block, untouched so far, is what small bitmaps keep.
    if (row * (size_t)height < ((size_t)2 << 20))
        return bitmap;
    unsigned char* pixels = static_cast<unsigned char*>(allocate_large(row * (size_t)height));
    if (!pixels)
        return bitmap;
    // destroy_bitmap frees the block with the C library's free, as
    // allocate_large's memory wants.
    _al_free(bitmap->dat);
    bitmap->dat = pixels;
    for (int y = 0; y < height; y++)
        bitmap->line[y] = pixels + (size_t)y * row;
    return bitmap;
}
