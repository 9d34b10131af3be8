// The step every role takes per frame, the restart from the start, and the
// rebuild of a window's or an output's run at a new size. The backends keep
// only their wait and present.
#pragma once

#include <cstdint>

#include "run/plasma_run.h"

// Moves time on by the run's pacing (nothing on its first frame), books the
// frames-per-second tenths up to `now_ns` (monotonic), draws one frame and
// counts it. A full-screen run draws only when ticks are pending: false when
// it drew nothing. A window's frame stays in its draw target for the caller.
bool run_frame(PlasmaRun* run, int64_t now_ns);

// Starts the animation again from its start, at `now_ns`: the motion, the
// colour waves and the intensity as a new run with the same settings has
// them, and the next frame drawn as the first. What the run has prepared
// (the image, the desktop read at its start, the colour table) stays.
void restart_run(PlasmaRun* run, int64_t now_ns);

// Builds the run again at width x height (32 bpp, not full screen) unless it
// is built at that size already. False when it cannot be built.
bool reshape_run(PlasmaRun* run, int width, int height);
// Releases what reshape_run built; nothing when nothing is built.
void end_reshaped_run(PlasmaRun* run);
