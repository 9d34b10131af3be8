// Filling a prepared image: from a bitmap of any depth, or the built-in colour wheel.
// Both ask `cancel` before every row and stop early (still true) when it says so,
// leaving zeros in the rows not reached; false only when the pixel memory cannot be had.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "settings/settings.h"

// Asked before every row with its context; true stops the build.
struct CancelTest {
    bool (*stop)(void* context);
    void* context;
};
inline bool cancelled(CancelTest cancel)
{
    return cancel.stop(cancel.context);
}

bool build_colour_space_image(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap, const RGB* palette,
                              CancelTest cancel);
bool build_builtin_pattern(ColourSpaceImage* image, const Settings* s, int width, int height, CancelTest cancel);
