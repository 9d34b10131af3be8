// Filling a prepared image: from a bitmap of any depth, or the built-in colour wheel.
// Both ask `cancel` before every row (before every band of rows when given a
// RowWork) and stop early (still true) when it says so, leaving zeros in the
// rows not reached; false only when the pixel memory cannot be had.
#pragma once

#include <allegro.h>

#include "colour/colour_space_image.h"
#include "colour/row_work.h"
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

// Rows [0, rows) through `fn` as for_rows spreads them, asked on the
// caller's thread only (the test may not be safe on others): before each
// row without a RowWork, else before each band of ROW_BAND rows. Returns the
// rows done: all of them unless the test stopped it.
const int ROW_BAND = 64;
int for_rows_until_cancelled(const RowWork* work, int rows, CancelTest cancel, void (*fn)(void* arg, int begin, int end),
                             void* arg);

bool build_colour_space_image(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap, const RGB* palette,
                              CancelTest cancel, const RowWork* work = nullptr);
// The same for a 32 bpp bitmap known to hold 0x00RRGGBB pixels: it reads
// nothing of the library's pixel layout, which a mode set on another thread
// may be changing meanwhile. False for any other depth.
bool build_colour_space_image_from_packed(ColourSpaceImage* image, const Settings* s, BITMAP* bitmap,
                                          CancelTest cancel, const RowWork* work = nullptr);
bool build_builtin_pattern(ColourSpaceImage* image, const Settings* s, int width, int height, CancelTest cancel,
                           const RowWork* work = nullptr);
