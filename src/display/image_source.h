// The source image of a run (desktop, wallpaper, file), its fitting to the
// screen, and the prepared image every frame reads.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"

// The prepared image; its size is the plasma size when it holds pixels.
extern ColourSpaceImage image_record;

// Only while setup_display runs.
extern BITMAP* source_image;
extern PALETTE source_palette;
extern int source_width, source_height, source_depth;

bool acquire_source_image();
bool fit_image(int width, int height);
bool prepare_image(bool full_screen, int width, int height, int depth);
bool convert_source_image();
void show_image_centred(BITMAP* image, const RGB* palette, bool full_screen, int width, int height, int depth);
