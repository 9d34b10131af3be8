// The pacing rules: how far a frame moves time, and how often a window draws.
#include "run/pacing.h"

#include "plasma/plasma_state.h"

// Turns a run's pacing into the time each frame advances and the time between frames. Tick pacing
// passes on the pending ticks, preview pacing a fixed step, and real-time pacing converts elapsed
// nanoseconds, held between 0 and LONGEST_STEP_NS so that a long stall does not make the motion
// jump.
float time_step(Pacing pacing, int pending_ticks, int64_t elapsed_ns, float preview_step)
{
    switch (pacing) {
    case TickPacing:
        return (float)pending_ticks;
    case PreviewPacing:
        return preview_step;
    case RealTimePacing:
        break;
    }
    // Real time, in ticks of 1/60 s, so the motion has full-screen speed.
    if (elapsed_ns < 0)
        elapsed_ns = 0;
    if (elapsed_ns > LONGEST_STEP_NS)
        elapsed_ns = LONGEST_STEP_NS;
    return (float)((double)elapsed_ns / NS_PER_SECOND * TIME_UNITS_PER_SECOND);
}

int most_ticks_per_step(int refresh_rate)
{
    if (refresh_rate <= 0)
        refresh_rate = (int)DEFAULT_REFRESH_RATE;
    // Multiplied in 64 bits before dividing, as the product can exceed an int.
    int64_t most = (int64_t)refresh_rate * LONGEST_STEP_NS / NS_PER_SECOND;
    // At least one tick, or time would stand still.
    return most > 0 ? (int)most : 1;
}

int64_t frame_period_ns(Pacing pacing, double refresh_rate, int frame_rate_limit)
{
    int64_t period = PREVIEW_PERIOD_NS;
    if (pacing != PreviewPacing) {
        if (refresh_rate < LOWEST_REFRESH_RATE || refresh_rate > HIGHEST_REFRESH_RATE)
            refresh_rate = DEFAULT_REFRESH_RATE;
        period = (int64_t)(NS_PER_SECOND / refresh_rate);
    }
    int64_t limited = frame_rate_limit > 0 ? NS_PER_SECOND / frame_rate_limit : 0;
    // The longer period wins, so a limit can only slow drawing: 30 frames/s on a 60 Hz screen
    // gives about 33.3 ms, while a limit of 120 leaves 16.7 ms.
    return limited > period ? limited : period;
}

float preview_ticks_per_period(int64_t period_ns)
{
    if (period_ns == PREVIEW_PERIOD_NS)
        return PREVIEW_TICKS_PER_PERIOD;
    // Keeps the preview's speed when its period changes: twice the period moves twice the ticks
    // per frame.
    return (float)((double)PREVIEW_TICKS_PER_PERIOD * period_ns / PREVIEW_PERIOD_NS);
}
