// Two runs in one process, as the Wayland outputs are: drawn in turn, frame
// by frame, each gives the very frames it gives when drawn alone. A run
// prepared on one thread gives the frames it gives prepared on several.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plasma/plasma_motion.h"
#include "run/frame.h"
#include "run/plasma_run.h"
#include "run/run_setup.h"

namespace {

// Ticks of 1/60 s before each frame: a first frame as prepared, then uneven steps.
const float TICKS[] = {0.0f, 1.0f, 1.111111f, 2.5f, 0.25f, 7.0f};

struct RunCase {
    const char* name;
    int width, height;
    int image_source;     // NoImage or BuiltInImage
    int palette_source;   // of a run without an image
    int colour_space;     // of a run with one
    bool modulate_hue;    // else the default flags (an HLS image keeps its planes)
    float rise_time;      // seconds to full intensity
    bool stats;           // the overlay, with the run's own figures
};

Settings settings_of(const RunCase& run_case)
{
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    s.ImageSource = run_case.image_source;
    s.PaletteSource = run_case.palette_source;
    s.UseColorSpace = run_case.colour_space;
    if (run_case.modulate_hue)
        s.ColorSpaceFlags_HLS[0] = s.ColorSpaceFlags_HSV[0] = -1;
    s.IntensityRiseTime = run_case.rise_time;
    s.DisplayStats = run_case.stats ? -1 : 0;
    return s;
}

std::vector<uint8_t> frame_bytes(const PlasmaRun* run)
{
    const BITMAP* b = run->display.draw_target;
    std::vector<uint8_t> bytes;
    for (int y = 0; y < b->h; y++)
        bytes.insert(bytes.end(), b->line[y], b->line[y] + (size_t)b->w * 4);
    return bytes;
}

// With `pool` (null: the caller's thread alone) in place of the process's.
PlasmaRun* start(const RunCase& run_case, ThreadPool* pool = process_thread_pool())
{
    const Settings s = settings_of(run_case);
    PlasmaRun* run = create_plasma_run(&s, memory_target());
    run->pool = pool;
    // A window's run: a 32-bpp memory bitmap, no screen.
    EXPECT_TRUE(build_run(run, run_case.width, run_case.height)) << run_case.name;
    return run;
}

// The run's frame `k`, as a window run draws it. The overlay shows the
// run's own count, which differs between the runs of a case.
std::vector<uint8_t> next_frame(PlasmaRun* run, int k, int fps_count)
{
    advance_time(&run->plasma, &run->settings, TICKS[k], run->display.refresh_rate);
    run->fps_count = fps_count;
    draw_frame(run);
    return frame_bytes(run);
}

void finish(PlasmaRun* run)
{
    release_run(run);
    free_plasma_run(run);
}

std::vector<std::vector<uint8_t>> frames_alone(const RunCase& run_case, int fps_base,
                                               ThreadPool* pool = process_thread_pool())
{
    std::vector<std::vector<uint8_t>> frames;
    PlasmaRun* run = start(run_case, pool);
    for (int k = 0; k < (int)(sizeof TICKS / sizeof TICKS[0]); k++)
        frames.push_back(next_frame(run, k, fps_base + k));
    finish(run);
    return frames;
}

class PlasmaRuns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_F(PlasmaRuns, InterleavedFramesEqualEachRunDrawnAlone)
{
    struct Case {
        RunCase a, b;
    };
    const Case cases[] = {
        {{"funky palette", 64, 48, NoImage, FunkyPalette, ColourSpaceHLS, false, 0.0f, false},
         {"HLS image", 40, 30, BuiltInImage, FunkyPalette, ColourSpaceHLS, false, 0.0f, false}},
        {{"simple palette, rising", 50, 34, NoImage, SimplePalette, ColourSpaceHLS, false, 1.0f, false},
         {"HLS image, hue modulated", 72, 40, BuiltInImage, FunkyPalette, ColourSpaceHLS, true, 0.0f, false}},
        {{"funky palette, overlay", 320, 120, NoImage, FunkyPalette, ColourSpaceHLS, false, 0.0f, true},
         {"HLS image, overlay", 256, 112, BuiltInImage, FunkyPalette, ColourSpaceHLS, false, 1.0f, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.name) + " with " + c.b.name);
        const int fps_a = 0, fps_b = 50;
        const std::vector<std::vector<uint8_t>> alone_a = frames_alone(c.a, fps_a), alone_b = frames_alone(c.b, fps_b);
        // Each run moves: equal frames prove nothing if they never change.
        ASSERT_TRUE(alone_a.front() != alone_a.back());
        ASSERT_TRUE(alone_b.front() != alone_b.back());

        PlasmaRun* a = start(c.a);
        PlasmaRun* b = start(c.b);
        for (int k = 0; k < (int)alone_a.size(); k++) {
            EXPECT_TRUE(next_frame(a, k, fps_a + k) == alone_a[k]) << c.a.name << ", frame " << k;
            EXPECT_TRUE(next_frame(b, k, fps_b + k) == alone_b[k]) << c.b.name << ", frame " << k;
        }
        finish(b);
        finish(a);
    }
}

TEST_F(PlasmaRuns, OneThreadGivesTheBytesOfSeveral)
{
    const RunCase cases[] = {
        {"HLS image", 320, 180, BuiltInImage, FunkyPalette, ColourSpaceHLS, false, 0.0f, false},
        {"HSV image, hue modulated, odd size", 203, 97, BuiltInImage, FunkyPalette, ColourSpaceHSV, true, 0.0f, false},
        {"funky palette", 160, 90, NoImage, FunkyPalette, ColourSpaceHLS, false, 0.0f, false},
    };
    ThreadPool* two = create_thread_pool(2);
    ThreadPool* four = create_thread_pool(4);  // more threads than cores, so the steps really overlap
    for (const RunCase& c : cases) {
        const std::vector<std::vector<uint8_t>> one = frames_alone(c, 0, nullptr);
        EXPECT_TRUE(frames_alone(c, 0, two) == one) << c.name << ", 2 threads";
        EXPECT_TRUE(frames_alone(c, 0, four) == one) << c.name << ", 4 threads";
    }
    free_thread_pool(four);
    free_thread_pool(two);
}

}  // namespace
