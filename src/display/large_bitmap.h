// Memory bitmaps the size of a screen, their pixels on huge pages.
#pragma once

#include <allegro.h>

// create_bitmap_ex's bitmap, destroyed with destroy_bitmap; from 2 MiB of
// pixels on, they lie on huge pages, so that writing them first costs
// hundreds of page faults instead of thousands.
BITMAP* create_large_bitmap(int depth, int width, int height);
