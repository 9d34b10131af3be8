// How a run is timed and ended: tick counters fed by Allegro's timer thread,
// end flags set from its window thread or the input handler, the one
// "should we stop?" test, and the sleep between frames. Each run has its own.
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

// Handles the input that has arrived, then: true on any key, mouse
// movement, switch away or close request; latches.
bool should_stop(RunControl* control);

// Sleeps until a refresh-rate tick is pending or input may have come;
// returns at once when a tick is pending already. It may return with none
// pending (input, a signal): the caller tests should_stop and comes back.
void wait_for_tick_or_input(const RunControl* control);

// Starts the control's frame timer at `rate` Hz.
// Needs install_timer(), which must never be called under SYSTEM_NONE.
bool install_tick_timers(RunControl* control, int rate);
void remove_tick_timers(RunControl* control);

// What stops an image preparation: in full screen, should_stop; in a window,
// which has no keyboard or mouse of the library's, a close request only.
CancelTest stop_on_input(RunControl* control);
CancelTest stop_on_request(RunControl* control);
