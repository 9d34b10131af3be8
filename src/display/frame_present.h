// Before and after a frame is drawn into display.draw_target.
#pragma once

#include "colour/colour_table.h"

// Where a finished frame goes: onto the full-screen mode, or nowhere for a
// window role, whose caller puts display.draw_target into its window itself.
enum FrameTarget { ScreenTarget, WindowTarget };

void begin_frame(ColourTable* colours);
void present_frame(ColourTable* colours, FrameTarget target);

// Sends the colour table to the hardware palette (no retrace wait) and clears palette_dirty.
void send_palette(ColourTable* colours);
