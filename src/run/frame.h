// One complete frame of a run: field, palette, drawing, overlay, presentation.
#pragma once

#include "fullscreen/frame_present.h"
#include "run/plasma_run.h"

// With WindowTarget the frame stays in the run's draw target for the caller.
void draw_frame(PlasmaRun* run, FrameTarget target);
