// How a run is timed and ended: tick counters fed by Allegro's timer thread,
// end flags set from its window thread, and the one "should we stop?" test.
#pragma once

#include <atomic>

struct RunControl {
    std::atomic<bool> quit_requested{false};
    std::atomic<bool> display_active{true};
    std::atomic<int> frame_ticks{0};  // refresh-rate ticks not yet turned into time
    std::atomic<int> tenth_ticks{0};  // tenths of a second not yet booked into fps
};

extern RunControl run_control;

// True on any key, mouse movement, switch away or close request; latches.
bool should_stop();

// Starts the frame timer at `rate` Hz and the tenth-second timer. Needs
// install_timer(), which must never be called under SYSTEM_NONE.
bool install_tick_timers(int rate);
void remove_tick_timers();

void on_frame_tick();
void on_tenth_tick();
void on_close_button();
void on_switch_out();
