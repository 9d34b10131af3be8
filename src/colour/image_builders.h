// Filling a prepared image: from a bitmap of any depth, or the built-in colour wheel.
// Both test should_stop() before every row and stop early (still true) on input,
// leaving zeros in the rows not reached; false only when the pixel memory cannot be had.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"

bool build_colour_space_image(ColourSpaceImage* image, BITMAP* bitmap, const RGB* palette);
bool build_builtin_pattern(ColourSpaceImage* image, int width, int height);
