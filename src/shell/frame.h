// One complete frame: field, palette, drawing, overlay, presentation.
#pragma once

#include "display/frame_present.h"

// With WindowTarget the frame stays in display.draw_target for the caller.
void draw_frame(FrameTarget target);
