// The source image of a run (desktop, wallpaper, file), its fitting to the
// screen, and the prepared image every frame reads.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "colour/image_builders.h"
#include "display/run_control.h"
#include "settings/settings.h"

// The prepared image; its size is the plasma size when it holds pixels.
extern ColourSpaceImage image_record;

// Only while setup_display runs.
extern BITMAP* source_image;
extern PALETTE source_palette;
extern int source_width, source_height, source_depth;

// Called by setup_display in this order: acquire_source_image; after the mode
// is set fit_image, prepare_image_palette_8bpp (8 bpp modes with an image),
// prepare_image; after the draw target exists convert_source_image.
// A file that cannot be read is shown on the error screen, which waits on `control`.
bool acquire_source_image(RunControl* control, const Settings* s);
// From now on the Desktop source is never read from the screen (there is no
// X screen to read): the wallpaper or the built-in pattern stands in.
void treat_desktop_as_unreadable();
// The image source the run really uses: the Desktop source becomes the
// built-in pattern when neither the screen nor the wallpaper could be read.
int effective_image_source(const Settings* s);
// For runs that are rebuilt at new sizes while their window shows: the
// desktop is read at the first acquisition only, and later ones get that
// picture again (a new read would show the run's own window).
void keep_first_desktop_capture();
void forget_desktop_capture();
bool fit_image(const Settings* s, int width, int height);
// Makes the run's RGB map (release_colour_table frees it), which Allegro
// then uses, and sets the image's palette.
bool prepare_image_palette_8bpp(ColourTable* colours, const Settings* s, bool full_screen);
// Both building steps stop early when `cancel` says so.
bool prepare_image(const Settings* s, CancelTest cancel, bool full_screen, int width, int height, int depth);
bool convert_source_image(const Settings* s, CancelTest cancel);
void show_image_centred(BITMAP* image, const RGB* palette, bool full_screen, int width, int height, int depth);

// Where Allegro puts red, green and blue in a pixel of one depth. Setting a
// graphics mode can move them, which would swap the colours of a bitmap
// filled before; the source image is therefore brought to the layout in
// force after the mode is set.
struct PixelLayout {
    int depth;
    int red_shift, green_shift, blue_shift;
};
PixelLayout current_pixel_layout(int depth);
// The layout source_image was filled in.
extern PixelLayout source_pixel_layout;
// Rewrites source_image's pixels from source_pixel_layout to the layout in force.
void match_source_pixel_layout();
