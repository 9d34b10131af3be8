// Copying Allegro memory bitmaps into a window's device context, as Allegro's
// Windows helpers do.
#pragma once

#include "platform/window_layer.h"

struct BITMAP;
struct RGB;

// Draws the whole bitmap with its top-left corner at (x, y) of the window.
// 32-bit bitmaps hold 0x00RRGGBB pixels, as the renderer writes them and as
// GDI reads them, whatever layout the library would use for its own colours;
// other depths are read in the library's layout.
void draw_to_hdc(HDC dc, BITMAP* bitmap, int x, int y);

// Nothing to do: colours are converted for the window's visual as they are
// drawn. Accepts any visual.
void set_palette_to_hdc(HDC dc, const RGB* palette);

// For runs that only ever draw into windows (no graphics mode is set): the
// library's 32-bit layout becomes 0x00RRGGBB, the one the renderer writes
// and draw_to_hdc reads, so that colours made by the library (the overlay's)
// agree with them. GDI device contexts take the same layout.
void use_gdi_layout_in_windows();
