// The source image of a run (desktop, wallpaper, file), its fitting to the
// screen, and the prepared image every frame reads.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "colour/image_builders.h"
#include "display/run_control.h"
#include "display/run_failure.h"
#include "settings/settings.h"

// Where Allegro puts red, green and blue in a pixel of one depth. Setting a
// graphics mode can move them, which would swap the colours of a bitmap
// filled before; the source image is therefore brought to the layout in
// force after the mode is set.
struct PixelLayout {
    int depth;
    int red_shift, green_shift, blue_shift;
};
PixelLayout current_pixel_layout(int depth);

// A run's source image, and what it keeps of the desktop between the
// rebuilds of its plasma.
struct SourceImage {
    // Only while setup_display runs.
    BITMAP* source_image;
    PALETTE source_palette;
    int source_width, source_height, source_depth;
    PixelLayout source_pixel_layout;  // the layout source_image was filled in

    bool keep_desktop;
    BITMAP* kept_desktop;      // the first capture, while keep_desktop
    bool source_is_kept;       // source_image is kept_desktop itself, lent, not owned
    bool desktop_unreadable;   // the screen is not even tried (Wayland)
    bool builtin_for_desktop;  // this run's desktop is the built-in pattern
    bool stand_in_told;        // the stand-in's line is printed once
};

// Empty, keeping nothing; forget_desktop_capture frees what it keeps.
void init_source_image(SourceImage* source);

// Called by setup_display in this order: acquire_source_image; after the mode
// is set fit_image, prepare_image_palette_8bpp (8 bpp modes with an image),
// prepare_image; after the draw target exists convert_source_image. A file
// that cannot be read is a failure, with its reason in `failure`; a desktop
// read is stopped by `control`'s close request.
bool acquire_source_image(SourceImage* source, RunControl* control, const Settings* s, RunFailure* failure);
// From now on the Desktop source is never read from the screen (there is no
// X screen to read): the wallpaper or the built-in pattern stands in.
void treat_desktop_as_unreadable(SourceImage* source);
// The image source the run really uses: the Desktop source becomes the
// built-in pattern when neither the screen nor the wallpaper could be read.
int effective_image_source(const SourceImage* source, const Settings* s);
// For runs that are rebuilt at new sizes while their window shows: the
// desktop is read at the first acquisition only, and later ones get that
// picture again (a new read would show the run's own window).
void keep_first_desktop_capture(SourceImage* source);
void forget_desktop_capture(SourceImage* source);
// Reads the desktop now, before any window of ours shows, and keeps it as
// the first capture; when it cannot be read, the desktop counts as
// unreadable (the wallpaper or the built-in pattern stands in).
void capture_desktop_now(SourceImage* source);
// Gives `to` a copy of what `from` keeps of the desktop, and whether the
// desktop is unreadable; false when the copy could not be made.
bool copy_desktop_capture(SourceImage* to, const SourceImage* from);
bool fit_image(SourceImage* source, const Settings* s, int width, int height);
// Makes the run's RGB map (release_colour_table frees it), which Allegro
// then uses, and sets the image's palette.
bool prepare_image_palette_8bpp(ColourTable* colours, const SourceImage* source, const Settings* s);
// The built-in pattern at width x height (a square when confined) where the
// run has no source bitmap; nothing for the plasma alone. Both building
// steps stop early when `cancel` says so; `work` spreads their rows.
bool prepare_image(ColourSpaceImage* image_record, const SourceImage* source, const Settings* s, CancelTest cancel,
                   int width, int height, const RowWork* work = nullptr);
bool convert_source_image(ColourSpaceImage* image_record, SourceImage* source, const Settings* s,
                          CancelTest cancel, const RowWork* work = nullptr);

// Lets go of source_image: destroyed, unless it is the kept desktop lent to it.
void drop_source_image(SourceImage* source);

// Rewrites source_image's pixels from source_pixel_layout to the layout in force.
void match_source_pixel_layout(SourceImage* source);
