// Before and after a frame is drawn into the display's draw_target.
#pragma once

#include "colour/colour_table.h"
#include "display/display_state.h"

// Where a finished frame goes: onto the full-screen mode, or nowhere for a
// window role, whose caller puts the draw target into its window itself.
enum FrameTarget { ScreenTarget, WindowTarget };

void begin_frame(DisplayState* display, ColourTable* colours);
void present_frame(DisplayState* display, ColourTable* colours, FrameTarget target);

// Sends the colour table to the hardware palette (no retrace wait) and clears palette_dirty.
void send_palette(ColourTable* colours);
