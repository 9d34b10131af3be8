// Before and after a frame is drawn into display.draw_target.
#pragma once

// Where a finished frame goes: onto the full-screen mode, or nowhere for a
// window role, whose caller puts display.draw_target into its window itself.
enum FrameTarget { ScreenTarget, WindowTarget };

void begin_frame();
void present_frame(FrameTarget target);

// Sends colour_table to the hardware palette (no retrace wait) and clears palette_dirty.
void send_palette();
