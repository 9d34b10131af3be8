// A run's clock books its frames per second in tenths of the monotonic clock.
#include <gtest/gtest.h>

#include "run/frame_clock.h"

namespace {

const int64_t MS = 1000000;
const int64_t START_NS = 7 * 1000 * MS;  // any point of the monotonic clock

struct Booking {
    int frames;        // frames drawn since the previous booking
    int64_t at_ms;     // after the start
    int fps_count;     // by hand: frames of the tenths closed in the last second
};

struct ClockCase {
    const char* name;
    Booking bookings[4];
};

const ClockCase CASES[] = {
    {"a tenth closes only at its end",
     {{3, 99, 0}, {0, 100, 3}, {2, 199, 3}, {0, 200, 5}}},
    {"the first of several closed tenths gets the frames; a second on, they leave",
     {{4, 350, 4}, {1, 399, 4}, {0, 400, 5}, {6, 1150, 7}}},
    {"a pause of seconds closes a whole ring: the frames before it are the oldest tenth",
     {{2, 100, 2}, {5, 5000, 5}, {1, 5099, 5}, {0, 5100, 1}}},
};

TEST(FrameClock, BooksTenthsByTheClock)
{
    for (const ClockCase& c : CASES) {
        FrameClock clock;
        start_frame_clock(&clock, RealTimePacing, START_NS);
        int fps_count = 0;
        for (const Booking& b : c.bookings) {
            clock.fps.frames_this_tenth += b.frames;
            fps_count = book_tenths(&clock, fps_count, START_NS + b.at_ms * MS);
            EXPECT_EQ(fps_count, b.fps_count) << c.name << " at " << b.at_ms << " ms";
        }
    }
}

// The full screen's too: it is shown at once, not at the first tick.
TEST(FrameClock, EveryRunsFirstFrameIsDrawnAsPrepared)
{
    FrameClock clock;
    for (Pacing p : {PreviewPacing, RealTimePacing, TickPacing}) {
        start_frame_clock(&clock, p, START_NS);
        EXPECT_TRUE(clock.first_frame) << p;
    }
}

}  // namespace
