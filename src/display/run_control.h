// How a run is timed and ended: tick counters fed by Allegro's timer thread,
// end flags set from its window thread or the input handler, the one
// "should we stop?" test, and the sleep between frames.
#pragma once

#include <atomic>

struct RunControl {
    std::atomic<bool> quit_requested{false};
    std::atomic<bool> display_active{true};
    std::atomic<int> frame_ticks{0};  // refresh-rate ticks not yet turned into time
    std::atomic<int> tenth_ticks{0};  // tenths of a second not yet booked into fps
};

extern RunControl run_control;

// Handles the input that has arrived, then: true on any key, mouse
// movement, switch away or close request; latches.
bool should_stop();

// Sleeps until a refresh-rate tick is pending or input may have come;
// returns at once when a tick is pending already. It may return with none
// pending (input, a signal): the caller tests should_stop and comes back.
void wait_for_tick_or_input();

// Starts the frame timer at `rate` Hz and the tenth-second timer. Needs
// install_timer(), which must never be called under SYSTEM_NONE.
bool install_tick_timers(int rate);
void remove_tick_timers();

void on_frame_tick();
void on_tenth_tick();
void on_close_button();
void on_switch_out();
