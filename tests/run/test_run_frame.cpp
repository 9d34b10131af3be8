// The step every window and output takes: its first frame as prepared, then
// time by its pacing; the restart from the start; and the rebuild at a new size.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "run/run_frame.h"
#include "run/run_lifecycle.h"

namespace {

const int64_t MS = 1000000;
const int64_t START_NS = 3 * 1000 * MS;  // any point of the monotonic clock

PlasmaRun* small_run()
{
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    s.GlobalSpeed = 1.0f;
    s.GlobalPlasmaSpeed = 1.0f;
    PlasmaRun* run = create_plasma_run(&s, memory_target());
    EXPECT_NE(reshape_run(run, 40, 30), Reshaped::Failed);
    return run;
}

void finish(PlasmaRun* run)
{
    end_run(run);
}

// The first wave's phase after `ticks` of 1/60 s from `start_phase`.
float phase_after(const PlasmaRun* run, float start_phase, double ticks)
{
    double units_per_tick = 60.0 / run->display.refresh_rate;  // the engine's time unit is 1/60 s
    return (float)(start_phase + run->plasma.source_speed_x[0] * ticks * units_per_tick);
}

struct FrameCase {
    const char* name;
    Pacing pacing;
    int64_t frame_ms[4];  // after the start
    double ticks[4];      // by hand: the time moved by the frames so far
};

const FrameCase CASES[] = {
    {"preview: 1.111111 a period however late", PreviewPacing, {0, 15, 200, 201}, {0, 1.111111, 2.222222, 3.333333}},
    {"real time, a quarter second at most", RealTimePacing, {10, 60, 2060, 2160}, {0, 3, 18, 24}},
};

class RunFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_F(RunFrame, MovesTimeByThePacingAfterAFirstFrameAsPrepared)
{
    for (const FrameCase& c : CASES) {
        PlasmaRun* run = small_run();
        start_frame_clock(&run->clock, c.pacing, START_NS);
        float start_phase = run->plasma.source_phase_x[0];
        for (int k = 0; k < 4; k++) {
            EXPECT_TRUE(run_frame(run, START_NS + c.frame_ms[k] * MS));
            EXPECT_NEAR(run->plasma.source_phase_x[0], phase_after(run, start_phase, c.ticks[k]), 1e-4)
                << c.name << ", frame " << k;
        }
        finish(run);
    }
}

TEST_F(RunFrame, ARebuildAtANewSizeMovesOnByTheTimeSinceTheLastFrame)
{
    // A window resized keeps its animation going: the rebuilt run's next
    // frame moves by the 100 ms since the last one, 6 ticks of 1/60 s.
    PlasmaRun* run = small_run();
    start_frame_clock(&run->clock, RealTimePacing, START_NS);
    run_frame(run, START_NS);
    BITMAP* built = run->display.draw_target;
    EXPECT_EQ(reshape_run(run, 40, 30), Reshaped::Kept);
    EXPECT_EQ(run->display.draw_target, built) << "the same size keeps the run as it is";

    ASSERT_EQ(reshape_run(run, 64, 48), Reshaped::Rebuilt);
    EXPECT_EQ(run->display.draw_target->w, 64);
    EXPECT_EQ(run->display.draw_target->h, 48);
    float phase = run->plasma.source_phase_x[0];
    run_frame(run, START_NS + 100 * MS);
    EXPECT_NEAR(run->plasma.source_phase_x[0], phase_after(run, phase, 6.0), 1e-4);
    run_frame(run, START_NS + 200 * MS);
    EXPECT_NEAR(run->plasma.source_phase_x[0], phase_after(run, phase, 12.0), 1e-4);
    finish(run);
}

TEST_F(RunFrame, ARestartStartsTheAnimationAgainAndKeepsWhatWasPrepared)
{
    // Everything that moves, moving: the roll, the funky palette's colour
    // waves, and an intensity that rises over two seconds.
    const Pacing pacings[] = {RealTimePacing, PreviewPacing};
    for (Pacing pacing : pacings) {
        Settings s;
        construct_settings(&s);
        assign_settings(&s, &default_settings);
        s.ImageSource = NoImage;
        s.PaletteSource = FunkyPalette;
        s.IntensityRiseTime = 2.0f;
        s.FullIntensityWrap = 0;
        s.GlobalSpeed = 1.0f;
        s.GlobalPlasmaSpeed = 1.0f;
        PlasmaRun* run = create_plasma_run(&s, memory_target());
        ASSERT_NE(reshape_run(run, 40, 30), Reshaped::Failed);
        const PlasmaState start = run->plasma;
        BITMAP* prepared = run->display.draw_target;
        start_frame_clock(&run->clock, pacing, START_NS);
        for (int k = 0; k < 40; k++)
            run_frame(run, START_NS + k * 100 * MS);
        ASSERT_NE(run->plasma.source_phase_x[0], start.source_phase_x[0]);
        ASSERT_NE(run->plasma.roll, start.roll);
        ASSERT_NE(run->plasma.colour_wave_phase[0], start.colour_wave_phase[0]);
        ASSERT_NE(run->plasma.current_intensity, start.current_intensity);

        int64_t restarted = START_NS + 5000 * MS;
        restart_run(run, restarted);
        // The next frame is the first one again, drawn as prepared.
        run_frame(run, restarted + 700 * MS);
        for (int n = 0; n < 4; n++) {
            EXPECT_EQ(run->plasma.source_phase_x[n], start.source_phase_x[n]) << n;
            EXPECT_EQ(run->plasma.source_phase_y[n], start.source_phase_y[n]) << n;
        }
        EXPECT_EQ(run->plasma.roll, start.roll);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(run->plasma.colour_wave_phase[i], start.colour_wave_phase[i]) << i;
        EXPECT_EQ(run->plasma.current_intensity, start.current_intensity);
        EXPECT_EQ(run->plasma.intensity_accumulator, start.intensity_accumulator);
        EXPECT_EQ(run->display.draw_target, prepared) << "nothing is built again";
        EXPECT_TRUE(run->built);
        // And time moves on from there as from a start: 100 ms, 6 ticks.
        float phase = run->plasma.source_phase_x[0];
        run_frame(run, restarted + 800 * MS);
        double ticks = pacing == PreviewPacing ? 1.111111 : 6.0;
        EXPECT_NEAR(run->plasma.source_phase_x[0], phase_after(run, phase, ticks), 1e-4);
        finish(run);
    }
}

// Fewer frames a second move the animation as far in the same time: each
// frame moves by the longer time since the last. Everything that moves,
// moving, as in the restart test.
TEST_F(RunFrame, AFrameRateLimitKeepsTheMotionsSpeed)
{
    struct Paced {
        Pacing pacing;
        int64_t period_ns;  // the preview's step comes from it
        int frames_per_second;
    };
    const struct {
        const char* name;
        Paced unlimited, limited;
    } cases[] = {
        {"window, 60 against 30", {RealTimePacing, 16666666, 60}, {RealTimePacing, 33333333, 30}},
        {"window, 60 against 20", {RealTimePacing, 16666666, 60}, {RealTimePacing, 50000000, 20}},
        {"preview, its own rate against 20",
         {PreviewPacing, PREVIEW_PERIOD_NS, 200 / 3},
         {PreviewPacing, frame_period_ns(PreviewPacing, 60, 20), 20}},
    };
    for (const auto& c : cases) {
        PlasmaRun* runs[2];
        const Paced paced[2] = {c.unlimited, c.limited};
        for (int i = 0; i < 2; i++) {
            Settings s;
            construct_settings(&s);
            assign_settings(&s, &default_settings);
            s.ImageSource = NoImage;
            s.PaletteSource = FunkyPalette;
            s.IntensityRiseTime = 5.0f;
            s.GlobalSpeed = 1.0f;
            runs[i] = create_plasma_run(&s, memory_target());
            ASSERT_NE(reshape_run(runs[i], 40, 30), Reshaped::Failed);
            start_frame_clock(&runs[i]->clock, paced[i].pacing, START_NS);
            runs[i]->clock.preview_step = preview_ticks_per_period(paced[i].period_ns);
        }
        // Both draw their frames up to the same moments, three seconds
        // apart (a whole number of preview periods); a preview's time is its
        // frames' count, its clock unread.
        for (int second = 3; second <= 9; second += 3) {
            for (int i = 0; i < 2; i++) {
                const Paced& p = paced[i];
                int64_t first = p.pacing == PreviewPacing ? (second - 3) * NS_PER_SECOND / p.period_ns
                                                          : (int64_t)(second - 3) * p.frames_per_second;
                int64_t last = p.pacing == PreviewPacing ? second * NS_PER_SECOND / p.period_ns
                                                         : (int64_t)second * p.frames_per_second;
                for (int64_t k = first + (second > 3); k <= last; k++)
                    run_frame(runs[i], START_NS + k * NS_PER_SECOND / p.frames_per_second);
            }
            const PlasmaState& a = runs[0]->plasma;
            const PlasmaState& b = runs[1]->plasma;
            for (int n = 0; n < 4; n++)
                EXPECT_NEAR(a.source_phase_x[n], b.source_phase_x[n], 1e-3) << c.name << ", second " << second;
            EXPECT_NEAR(a.roll, b.roll, 1e-2) << c.name << ", second " << second;
            EXPECT_NEAR(a.colour_wave_phase[0], b.colour_wave_phase[0], 1e-3) << c.name << ", second " << second;
            EXPECT_NEAR(a.current_intensity, b.current_intensity, 1) << c.name << ", second " << second;
        }
        for (PlasmaRun* run : runs)
            finish(run);
    }
}

}  // namespace
