// The two ways a frame is drawn: the raw field, or the field over an image.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "settings/settings.h"

// The field over `image` when it holds pixels, else the raw field.
void render_plasma(BITMAP* target, const Settings* s, const ColourSpaceImage* image);
void render_raw_plasma(BITMAP* target);
void render_image_plasma(BITMAP* target, const Settings* s, const ColourSpaceImage& image);

// The same, one pixel at a time with the scalar conversions: the references
// that the vector forms above must match bit for bit.
void render_raw_plasma_reference(BITMAP* target);
void render_image_plasma_reference(BITMAP* target, const Settings* s, const ColourSpaceImage& image);
