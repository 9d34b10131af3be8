// The pacing rules: how far one frame moves a run's time for each role, and
// how long a window waits between frames.
#include <gtest/gtest.h>

#include "run/pacing.h"

namespace {

const int64_t MS = 1000000;

struct StepCase {
    const char* name;
    Pacing pacing;
    int pending_ticks;
    int64_t elapsed_ns;
    float ticks;  // by hand: a tick is 1/60 s
};

const StepCase STEP_CASES[] = {
    {"full screen, one tick", TickPacing, 1, 16 * MS, 1.0f},
    {"full screen, three pending ticks, late", TickPacing, 3, 900 * MS, 3.0f},
    {"preview, on time", PreviewPacing, 0, 15 * MS, 1.111111f},
    {"preview, very late", PreviewPacing, 0, 700 * MS, 1.111111f},
    {"preview, early", PreviewPacing, 0, 1 * MS, 1.111111f},
    {"real time, a tenth", RealTimePacing, 0, 100 * MS, 6.0f},
    {"real time, an eighth", RealTimePacing, 0, 125 * MS, 7.5f},
    {"real time, a quarter second", RealTimePacing, 0, 250 * MS, 15.0f},
    {"real time, two seconds clamped", RealTimePacing, 0, 2000 * MS, 15.0f},
    {"real time, a clock going back", RealTimePacing, 0, -5 * MS, 0.0f},
    {"real time, pending ticks ignored", RealTimePacing, 4, 50 * MS, 3.0f},
};

TEST(Pacing, TimeStepOfEachRoleAndElapsedTime)
{
    for (const StepCase& c : STEP_CASES)
        EXPECT_NEAR(time_step(c.pacing, c.pending_ticks, c.elapsed_ns, PREVIEW_TICKS_PER_PERIOD), c.ticks, 1e-5) << c.name;
}

TEST(Pacing, AFullScreenStepTakesAQuarterSecondOfTicksAtMost)
{
    // By hand: a quarter of the rate, truncated; 60 Hz without a rate.
    const struct {
        int refresh_rate, most;
    } cases[] = {{60, 15}, {75, 18}, {144, 36}, {0, 15}, {-1, 15}, {2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(most_ticks_per_step(c.refresh_rate), c.most) << c.refresh_rate << " Hz";
}

struct PeriodCase {
    const char* name;
    Pacing pacing;
    double refresh_rate;
    int frame_rate_limit;
    int64_t period_ns;  // by hand: 1e9 / rate, truncated
};

const PeriodCase PERIOD_CASES[] = {
    {"preview ignores the monitor", PreviewPacing, 144, 0, 15000000},
    {"60 Hz", RealTimePacing, 60, 0, 16666666},
    {"75 Hz", RealTimePacing, 75, 0, 13333333},
    {"lowest believed rate", RealTimePacing, 20, 0, 50000000},
    {"highest believed rate", RealTimePacing, 500, 0, 2000000},
    {"no rate reported", RealTimePacing, 0, 0, 16666666},
    {"below belief", RealTimePacing, 19.5, 0, 16666666},
    {"past belief", RealTimePacing, 1000, 0, 16666666},
    {"60 Hz limited to 30", RealTimePacing, 60, 30, 33333333},
    {"144 Hz limited to 60", RealTimePacing, 144, 60, 16666666},
    {"50 Hz is below a limit of 60", RealTimePacing, 50, 60, 20000000},
    {"preview limited to 20", PreviewPacing, 60, 20, 50000000},
    {"preview limited to 60", PreviewPacing, 60, 60, 16666666},
    {"preview is below a limit of 500", PreviewPacing, 60, 500, 15000000},
};

TEST(Pacing, FramePeriodOfAWindow)
{
    for (const PeriodCase& c : PERIOD_CASES)
        EXPECT_EQ(frame_period_ns(c.pacing, c.refresh_rate, c.frame_rate_limit), c.period_ns) << c.name;
}

// A limited preview moves by its period's share of the preview's speed
// (1.111111 ticks each 15 ms), so the motion keeps that speed.
TEST(Pacing, PreviewStepOfAPeriod)
{
    EXPECT_EQ(preview_ticks_per_period(PREVIEW_PERIOD_NS), 1.111111f);
    EXPECT_NEAR(preview_ticks_per_period(33333333), 2.469135f, 1e-5);
    EXPECT_NEAR(preview_ticks_per_period(50000000), 3.703703f, 1e-5);
    EXPECT_NEAR(preview_ticks_per_period(16666666), 1.234568f, 1e-5);
}

}  // namespace
