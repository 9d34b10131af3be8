// Before and after a frame is drawn into display.draw_target.
#pragma once

void begin_frame(int preview);
void present_frame(int preview);

// Sends colour_table to the hardware palette (no retrace wait) and clears palette_dirty.
void send_palette();
