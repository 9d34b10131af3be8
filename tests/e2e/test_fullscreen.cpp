// The full-screen run end to end: the real program on its own Xvfb, driven
// with xdotool and signals, read back from the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <random>
#include <sched.h>
#include <set>

#include "fullscreen_run.h"
#include "shm_segments.h"

namespace {

const uint32_t WHITE = 0xFFFFFF, MAGENTA = 0xFF00FF, BLACK = 0x000000;
const double START_SECONDS = 10.0;

std::string custom_mode(int w, int h, int bpp)
{
    return "[RENDERINGSETTINGS]\nImageResSource = 2\nImageCustomWidth = " + std::to_string(w) +
           "\nImageCustomHeight = " + std::to_string(h) + "\nImageCustomBPP = " + std::to_string(bpp) + "\n";
}

// Starts the run and waits until the plasma covers the screen's centre.
void start_and_wait_for_plasma(SaverCopy& saver, const XvfbServer& x)
{
    saver.start(x.display);
    bool shown = wait_until(START_SECONDS, [&] {
        return !saver.process.running() || shows_plasma(capture_window(x.display), 462, 334, 100, 100);
    });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(saver.process.running()) << "ended by itself, status " << saver.process.status;
}

void end_with_key(SaverCopy& saver, const XvfbServer& x, int expected_status)
{
    xdotool(x.display, {"key", "space"});
    ASSERT_TRUE(saver.process.wait_for_exit(5.0));
    EXPECT_EQ(saver.process.status, expected_status);
}

class PlasmaAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(PlasmaAtDepth, ShowsAndMoves)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver(custom_mode(640, 480, GetParam()));
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));

    // The mode is centred on the screen; the black around it stays black.
    Capture first = capture_window(x.display);
    sleep_seconds(1.0);
    Capture second = capture_window(x.display);
    Capture a = first.crop(192, 144, 640, 480), b = second.crop(192, 144, 640, 480);
    EXPECT_GE(a.distinct_colours(64), 32);
    EXPECT_GE(b.distinct_colours(64), 32);
    EXPECT_GT(a.differing_pixels(b), 640L * 480 / 10);
    EXPECT_EQ(second.crop(0, 0, 1024, 144).distinct_colours(), 1);
    EXPECT_EQ(second.at(5, 5), BLACK);

    end_with_key(saver, x, 0);
    EXPECT_TRUE(keyboard_is_free(x.display));
}

INSTANTIATE_TEST_SUITE_P(Depths, PlasmaAtDepth, ::testing::Values(8, 15, 16, 24, 32));

TEST(FullScreen, KeyPressEndsTheRunAndLeavesTheDisplayFree)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver;
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));
    EXPECT_FALSE(keyboard_is_free(x.display));  // the run holds the keyboard
    end_with_key(saver, x, 0);
    EXPECT_TRUE(keyboard_is_free(x.display));
}

TEST(FullScreen, RunsInTheIdleSchedulingClass)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver("", true);
    saver.start(x.display);
    // The main thread, which draws, drops to the idle class before it sets the mode.
    EXPECT_TRUE(wait_until(START_SECONDS, [&] {
        return !saver.process.running() || sched_getscheduler(saver.process.pid) == SCHED_IDLE;
    }));
    ASSERT_TRUE(saver.process.running());
    EXPECT_EQ(sched_getscheduler(saver.process.pid), SCHED_IDLE);
    // Seen: now every other busy process comes first, for as long as it
    // likes. Its threads go back to the normal class for the rest.
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(saver.process.pid) + "/task", error)) {
        sched_param normal{};
        sched_setscheduler(std::stoi(task.path().filename().string()), SCHED_OTHER, &normal);
    }
    ASSERT_TRUE(wait_until(START_SECONDS, [&] { return !keyboard_is_free(x.display); }));
    end_with_key(saver, x, 0);
}

TEST(FullScreen, MouseMovementEndsTheRunButAClickDoesNot)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver;
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));

    xdotool(x.display, {"click", "1"});
    sleep_seconds(0.5);
    ASSERT_TRUE(saver.process.running()) << "a click ended the run";

    xdotool(x.display, {"mousemove_relative", "--", "3", "2"});
    ASSERT_TRUE(saver.process.wait_for_exit(5.0));
    EXPECT_EQ(saver.process.status, 0);
}

TEST(FullScreen, AnotherWindowTakingTheFocusEndsTheRun)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver;
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));
    FocusThief thief(x.display);
    ASSERT_TRUE(saver.process.wait_for_exit(5.0));
    EXPECT_EQ(saver.process.status, 0);
}

TEST(FullScreen, SecondInstanceIsRefusedAtOnce)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy first, second;
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(first, x));

    double started = now_seconds();
    second.start(x.display, first.dir.path);  // the same lock
    ASSERT_TRUE(second.process.wait_for_exit(5.0));
    EXPECT_EQ(second.process.status, 255);
    EXPECT_LT(now_seconds() - started, 2.0);
    EXPECT_TRUE(first.process.running());
    end_with_key(first, x, 0);
}

class EndSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndSignal, EndsTheRunCleanly)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver;
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));
    saver.process.signal(GetParam());
    ASSERT_TRUE(saver.process.wait_for_exit(5.0));
    EXPECT_EQ(saver.process.status, 0);
    EXPECT_TRUE(keyboard_is_free(x.display));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGINT));

TEST(FullScreen, ChurnOfShortRunsLeavesNothingBehind)
{
    // Ended at any moment of its start (the library's image segments among
    // what is being made), by a signal or a key.
    const unsigned SEED = 20261216;
    std::mt19937 random(SEED);
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    std::set<int> pids;
    std::set<long> segments_before = shm_segment_ids();
    for (int run = 0; run < 12; run++) {
        // Every other run in a mode smaller than the screen, at 16 or 32 bpp.
        SaverCopy saver(run % 2 ? custom_mode(640, 480, run % 4 == 1 ? 16 : 32) : "");
        int delay_ms = random() % 1201;
        bool by_signal = random() % 2 == 0;
        std::string what = "run " + std::to_string(run) + " (seed " + std::to_string(SEED) + "): ended after " +
                           std::to_string(delay_ms) + " ms by " + (by_signal ? "SIGTERM" : "a key");
        saver.start(x.display);
        pids.insert(saver.process.pid);
        sleep_seconds(delay_ms / 1000.0);
        if (by_signal)
            saver.process.signal(SIGTERM);
        else
            xdotool(x.display, {"key", "space"});
        // A key pressed before the keyboard is read is not seen: a signal then.
        if (!saver.process.wait_for_exit(3.0))
            saver.process.signal(SIGTERM);
        ASSERT_TRUE(saver.process.wait_for_exit(3.0)) << what;
        // 143: the library's own handler, before ours was in place.
        EXPECT_TRUE(saver.process.status == 0 || saver.process.status == 143) << what << ": status "
                                                                              << saver.process.status;
        EXPECT_TRUE(keyboard_is_free(x.display)) << what;
    }
    EXPECT_EQ(shm_segments_left_by(pids, segments_before), "");
}

TEST(FullScreen, KilledOutrightLeavesNoImageSegment)
{
    // The library's screen image is marked for removal while it is shown,
    // so even SIGKILL leaves nothing once the server lets go of it; and it
    // is the user's alone.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver;
    std::set<long> segments_before = shm_segment_ids();
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));
    int shown = 0;
    for (const ShmSegment& s : shm_segments())
        if (s.creator == saver.process.pid) {
            shown++;
            EXPECT_NE(s.mode & SHM_DEST_BIT, 0) << "not marked for removal: " << s.row;
            EXPECT_EQ(s.mode & 077, 0) << "open to other users: " << s.row;
        }
    EXPECT_GT(shown, 0) << "the run shows no shared image";
    saver.process.signal(SIGKILL);
    ASSERT_TRUE(saver.process.wait_for_exit(3.0));
    EXPECT_EQ(shm_segments_left_by({saver.process.pid}, segments_before), "");
    // The marked segment itself goes when the server has dropped the client.
    EXPECT_TRUE(wait_until(5.0, [&] {
        for (const ShmSegment& s : shm_segments())
            if (s.creator == saver.process.pid && !segments_before.count(s.id))
                return false;
        return true;
    }));
}

// Started again and again with no input at all, each run keeps going.
class RepeatedStarts : public ::testing::TestWithParam<bool> {};

TEST_P(RepeatedStarts, NoRunEndsByItself)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    const char* sizes[][2] = {{"640", "480"}, {"800", "600"}, {"320", "240"}, {"1000", "700"}, {"512", "384"}};
    for (int i = 0; i < 5; i++) {
        bool smaller = GetParam();
        SaverCopy saver(smaller ? custom_mode(atoi(sizes[i][0]), atoi(sizes[i][1]), i % 2 ? 16 : 32) : "");
        double started = now_seconds();
        saver.start(x.display);
        bool shown = wait_until(START_SECONDS, [&] {
            return !saver.process.running() || shows_plasma(capture_window(x.display), 462, 334, 100, 100);
        });
        ASSERT_TRUE(shown) << "start " << i;
        sleep_seconds(2.0 - (now_seconds() - started));
        ASSERT_TRUE(saver.process.running()) << "start " << i << " ended by itself, status "
                                             << saver.process.status;
        end_with_key(saver, x, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RepeatedStarts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "SmallerThanTheScreen" : "ScreenSize";
                         });

TEST(FullScreen, MissingPaletteFileShowsTheErrorScreen)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    TempDir elsewhere;
    std::string missing = elsewhere.file("missing.pcx");
    SaverCopy saver("[PLASMACOLOURSETTINGS]\nPaletteSource = 3\nExternalPaletteFileName = " + missing + "\n");
    saver.start(x.display);
    std::string text = "ERROR: " + missing + ": This file does not exist!";
    ASSERT_TRUE(wait_until(START_SECONDS, [&] { return text_shown(capture_window(x.display), 0, 0, text, MAGENTA, BLACK); }))
        << "no error text";
    sleep_seconds(0.3);
    EXPECT_TRUE(saver.process.running()) << "the error screen must wait for input";
    end_with_key(saver, x, 255);
}

TEST(FullScreen, DepthNoDriverHasShowsTheModeError)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver(custom_mode(640, 480, 12));
    saver.start(x.display);
    std::string text = "ERROR! couldn't set the GFX mode we want - 640 x 480 @ 12BPP";
    ASSERT_TRUE(wait_until(START_SECONDS, [&] { return text_shown(capture_window(x.display), 0, 0, text, MAGENTA, BLACK); }))
        << "no error text";
    end_with_key(saver, x, 255);
}

TEST(FullScreen, StatisticsOverlayShowsTheSchemeInUse)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    SaverCopy saver("[RENDERINGSETTINGS]\nDisplayStats = 1\nRenderingType = 4\n");
    ASSERT_NO_FATAL_FAILURE(start_and_wait_for_plasma(saver, x));
    Capture c = capture_window(x.display);
    EXPECT_TRUE(text_shown(c, 16, 16, "FPS:", WHITE));
    EXPECT_TRUE(text_shown(c, 16, 40, "GFX card: XWFS", WHITE));
    EXPECT_TRUE(text_shown(c, 16, 56, "Size: 1024 x 768", WHITE));
    EXPECT_TRUE(text_shown(c, 16, 72, "Double-Buffered", WHITE));
    EXPECT_FALSE(text_shown(c, 16, 72, "Triple-Buffered", WHITE));
    end_with_key(saver, x, 0);
}

}  // namespace
