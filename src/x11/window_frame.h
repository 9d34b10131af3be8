// Frames of a run (32-bit Allegro memory bitmaps of 0x00RRGGBB pixels) on
// their way into the run window: one frame over the whole window, or several
// side by side, each at its place (a plasma per monitor).
#pragma once

#include "x11/target_window.h"

struct BITMAP;

// For runs that only ever draw into windows (no graphics mode is set): the
// library's 32-bit layout becomes 0x00RRGGBB, the one the renderer writes,
// so that colours made by the library (the overlay's) agree with it.
void use_window_pixel_layout();

// Where the window's pixels are 0x00RRGGBB at 32 bits, points the frame's
// rows into the window's image with its top left at (x, y), so that frames
// are drawn where the server reads them and need no copy; the frame's present
// pixels are carried over. False (nothing changed) for other pixel formats.
// Valid until the image is prepared again; the frame must go before the
// image does.
bool draw_frame_into_window_image(TargetWindow* w, BITMAP* frame, int x = 0, int y = 0);

// Puts the whole frame at the window's top left: converted into the image
// first unless it was drawn there. The image must be free (window_image_free).
void put_frame(TargetWindow* w, BITMAP* frame);

// For several frames in one window: an image of at least width x height,
// black where no frame will be (false when no image can be had); each frame
// then placed at (x, y) within it, converted unless drawn there; then the
// image put over the whole window at once. The image must be free for the
// last two.
bool prepare_black_window_image(TargetWindow* w, int width, int height);
void place_frame(TargetWindow* w, BITMAP* frame, int x, int y);
void put_whole_window(TargetWindow* w);
