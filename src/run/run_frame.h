// The step every role takes per frame, and the restart from the start.
#pragma once

#include <cstdint>

#include "run/plasma_run.h"

// Moves time on by the run's pacing (nothing on its first frame), books the
// frames-per-second tenths up to `now_ns` (monotonic), draws one frame and
// counts it. A full-screen run draws only when ticks are pending: false when
// it drew nothing. A memory target's frame stays in its draw target for the
// backend.
bool run_frame(PlasmaRun* run, int64_t now_ns);

// Starts the animation again from its start, at `now_ns`: the motion, the
// colour waves and the intensity as a new run with the same settings has
// them, and the next frame drawn as the first. What the run has prepared
// (the image, the desktop read at its start, the colour table) stays.
void restart_run(PlasmaRun* run, int64_t now_ns);
