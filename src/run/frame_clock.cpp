// A run's clock and its frames-per-second booking by the monotonic clock.
#include "run/frame_clock.h"

void start_frame_clock(FrameClock* clock, Pacing pacing, int64_t now_ns)
{
    clock->pacing = pacing;
    clock->first_frame = true;
    clock->preview_step = PREVIEW_TICKS_PER_PERIOD;
    clock->last_frame_ns = now_ns;
    reset_fps_ring(&clock->fps);
    clock->next_tenth_ns = now_ns + TENTH_NS;
}

int book_tenths(FrameClock* clock, int fps_count, int64_t now_ns)
{
    for (int i = 0; now_ns >= clock->next_tenth_ns; i++) {
        if (i == FPS_RING_SIZE) {
            clock->next_tenth_ns = now_ns + TENTH_NS;  // a whole second away: the ring is empty
            break;
        }
        fps_count = book_tenth(&clock->fps, fps_count);
        clock->next_tenth_ns += TENTH_NS;
    }
    return fps_count;
}
