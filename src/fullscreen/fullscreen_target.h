// The full-screen run's target: a graphics mode of the library's own, its
// buffering scheme and tick timers, the preparation shown on the screen,
// and each frame presented through the scheme.
#pragma once

#include "fullscreen/allegro_x11.h"
#include "run/run_target.h"

// The target's record, one per full-screen run.
struct FullScreenTarget {
    RunTarget target;         // its context is this record
    Shifts32 library_layout;  // the 32-bit layout before the mode set
};

// A target for one full-screen run; `t` must outlive the run.
const RunTarget* init_fullscreen_target(FullScreenTarget* t);
