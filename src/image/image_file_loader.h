// The one way image and palette files are read: the image file, the desktop
// wallpaper and the custom palette all come from anywhere.
#pragma once

#include <allegro.h>

#include "image/image_file_checks.h"

// Larger files are refused before they are read.
const long MAX_IMAGE_FILE_BYTES = 256L << 20;

// Loads an image as load_bitmap does (reader by extension, the current
// colour conversion), but only from a regular file (after following links),
// opened without blocking, and only when its bytes cannot make the reader
// leave its buffers. Null for anything else.
BITMAP* load_image_file(const char* name, RGB* palette);

// The same for bytes already in memory, with the reader of `name`'s
// extension; images of more than `max_pixels` are refused.
BITMAP* load_image_bytes(const char* name, const unsigned char* data, size_t size, RGB* palette,
                         long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);

// Only the palette of an image file (a custom palette); false when unreadable.
bool load_image_palette(const char* name, RGB* palette);
