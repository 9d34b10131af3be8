// How each role moves a run's time on at a frame, and the constants of that
// pacing, defined here only.
#pragma once

#include <cstdint>

enum Pacing {
    TickPacing,      // full screen: every pending refresh-rate tick of the library's timer
    PreviewPacing,   // a frame every 15 ms, 1.111111 ticks each however late
    RealTimePacing,  // a frame per refresh of the monitor, time as it passes
};

const int64_t NS_PER_SECOND = 1000000000LL;
const int64_t PREVIEW_PERIOD_NS = 15 * 1000000LL;
// 15 ms of a 60 Hz tick, as the nearest float: each preview period moves
// the animation by this much, however late it comes.
const float PREVIEW_TICKS_PER_PERIOD = 1.111111f;
// A pause longer than this (the host stopped us, the machine slept, the
// output or window was hidden) moves the animation by this much only.
const int64_t LONGEST_STEP_NS = NS_PER_SECOND / 4;
// Monitors that report no rate, or a rate past belief, get this one.
const double DEFAULT_REFRESH_RATE = 60;
const double LOWEST_REFRESH_RATE = 20, HIGHEST_REFRESH_RATE = 500;
// The frames-per-second figure is booked in tenths of a second.
const int64_t TENTH_NS = NS_PER_SECOND / 10;

// The time a frame moves the animation by, in ticks of 1/60 s: the pending
// ticks, `preview_step` (one preview period's worth), or the real time since
// the last frame.
float time_step(Pacing pacing, int pending_ticks, int64_t elapsed_ns, float preview_step);

// The most pending ticks one full-screen step takes: LONGEST_STEP_NS worth at
// `refresh_rate` Hz (60 when none), at least one. Ticks pile up while the
// process is stopped (a host's SIGSTOP) or the machine sleeps; the rest are
// dropped, so the animation goes on without a jump.
int most_ticks_per_step(int refresh_rate);

// The wait between frames of a window run: the preview's period, else one
// refresh of a monitor at `refresh_rate` Hz (a rate past belief counts as 60);
// or one frame of `frame_rate_limit` (frame_rate_limit()'s, 0 for none) when
// that is longer.
int64_t frame_period_ns(Pacing pacing, double refresh_rate, int frame_rate_limit);

// How far a preview period of `period_ns` moves the animation: the fixed
// PREVIEW_TICKS_PER_PERIOD for the usual period, else as much more as the
// period is longer, so that a limited preview keeps the preview's speed.
float preview_ticks_per_period(int64_t period_ns);
