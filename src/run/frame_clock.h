// A run's clock: its pacing, whether the next frame is its first, when the
// last one was drawn, and its frames per second booked in tenths.
#pragma once

#include <cstdint>

#include "run/fps_ring.h"
#include "run/pacing.h"

struct FrameClock {
    Pacing pacing;
    bool first_frame;  // the next frame is drawn as prepared, before any time passes
    float preview_step;  // PreviewPacing: ticks each frame moves the animation by
    int64_t last_frame_ns;
    FpsRing fps;
    int64_t next_tenth_ns;  // when the current tenth closes
};

// Starts at `now_ns` with an empty ring. A window's first frame shows the
// run as prepared; a full-screen one moves by the ticks that woke it.
void start_frame_clock(FrameClock* clock, Pacing pacing, int64_t now_ns);

// Closes every tenth that has ended by `now_ns`; when several have, the
// first gets the frames. Returns the new frames-per-second figure.
int book_tenths(FrameClock* clock, int fps_count, int64_t now_ns);
