// Every role's run from its start to its end: a record for its target, built
// at a size (again at a new one), one step per frame, and the end. The
// backends keep only their wait and their present.
#pragma once

#include <cstdint>

#include "run/pacing.h"
#include "run/plasma_run.h"

// A run with its own copy of `settings`, for `target`, paced by `pacing`
// from `now_ns`; nothing built yet.
PlasmaRun* begin_run(const Settings* settings, const RunTarget* target, Pacing pacing, int64_t now_ns);

enum class Reshaped {
    Failed,   // it could not be built: the run's failure says why
    Kept,     // built at that size already
    Rebuilt,  // built anew (the first time too)
};
// Builds the run at width x height unless it is built at that size already
// (a target of its own mode, the full screen's, chooses the size itself).
Reshaped reshape_run(PlasmaRun* run, int width, int height);

// One frame: a restart the host asked for since the last, then run_frame;
// a frame drawn is counted as presented. False when nothing was drawn.
bool step_run(PlasmaRun* run, int64_t now_ns);

// Releases what the run built, keeping its record (a full screen's timer
// callbacks may still reach its control until they are removed).
void unbuild_run(PlasmaRun* run);
// Releases what the run built, then the run; null is allowed.
void end_run(PlasmaRun* run);
