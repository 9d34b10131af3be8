// The full-screen run's tick timers and its input test: Allegro's timer
// thread feeds the control's counters, and its keyboard and mouse end the run.
#pragma once

#include "colour/image_builders.h"
#include "display/run_control.h"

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

// What stops an image preparation in full screen: should_stop.
CancelTest stop_on_input(RunControl* control);
