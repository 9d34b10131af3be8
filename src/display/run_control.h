// How a run is timed and ended: tick counters, fed by the full-screen run's
// timers, and end flags set from a window thread or the input handler.
// Each run has its own.
#pragma once

#include <atomic>

#include "colour/image_builders.h"

struct RunControl {
    std::atomic<bool> quit_requested{false};
    std::atomic<bool> display_active{true};
    std::atomic<int> frame_ticks{0};  // refresh-rate ticks not yet turned into time
    // Allegro's timers call functions that take no context: the owner of a
    // full-screen run gives the one that reaches this record.
    void (*on_frame_tick)() = nullptr;
};

// What stops an image preparation in a window, which has no keyboard or
// mouse of the library's: a close request only (full screen: stop_on_input).
CancelTest stop_on_request(RunControl* control);
