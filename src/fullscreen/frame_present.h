// Before and after a frame is drawn into the display's draw_target.
#pragma once

#include "colour/colour_table.h"
#include "display/display_state.h"

void begin_frame(DisplayState* display, ColourTable* colours);
// Onto the full-screen mode, through the display's buffering scheme.
void present_frame(DisplayState* display, ColourTable* colours);

