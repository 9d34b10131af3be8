// The two ways a frame is drawn: the raw field, or the field over an image.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "plasma/plasma_state.h"
#include "plasma/render_scratch.h"
#include "settings/settings.h"

// The field over `image` when it holds pixels, else the raw field through
// the colour table. Reads no global of the library's for 32-bpp memory bitmaps.
void render_plasma(BITMAP* target, const PlasmaState* plasma, const Settings* s, const ColourTable* colours,
                   const ColourSpaceImage* image, RenderScratch* scratch);
void render_raw_plasma(BITMAP* target, const PlasmaState* plasma, const ColourTable* colours,
                       RenderScratch* scratch);
// 8 bpp is mapped through `map` (null: the palette searched, as makecol8 does).
void render_image_plasma(BITMAP* target, const PlasmaState* plasma, const Settings* s, const RGB_MAP* map,
                         const ColourSpaceImage& image, RenderScratch* scratch);

// The same, one pixel at a time with the scalar conversions: the references
// that the vector forms above must match bit for bit.
void render_raw_plasma_reference(BITMAP* target, const PlasmaState* plasma, const ColourTable* colours);
void render_image_plasma_reference(BITMAP* target, const PlasmaState* plasma, const Settings* s,
                                   const RGB_MAP* map, const ColourSpaceImage& image);
