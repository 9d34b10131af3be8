// One complete frame of a run: field, palette, drawing, overlay, presentation.
#pragma once

#include "run/plasma_run.h"

// Drawn into the run's draw target between its target's frame hooks; a
// memory target's frame stays there for the backend.
void draw_frame(PlasmaRun* run);
