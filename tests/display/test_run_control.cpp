// The end test latches, and ticks are counted without loss.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <chrono>
#include <thread>

#include "display/run_control.h"
#include "fullscreen/tick_timers.h"
#include "fullscreen/tick_wake.h"
#include "backends/fullscreen_hooks.h"

namespace {

class RunControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    // The full-screen run's control, which the library's callbacks reach.
    void SetUp() override { attach_fullscreen_control(&run_control); }
    void TearDown() override { detach_fullscreen_control(); }

    RunControl run_control;
};

TEST_F(RunControlTest, NothingPendingMeansGoOn)
{
    EXPECT_FALSE(should_stop(&run_control));
    EXPECT_FALSE(run_control.quit_requested);
}

TEST_F(RunControlTest, SwitchAwayAndCloseLatch)
{
    on_switch_out();
    EXPECT_TRUE(should_stop(&run_control));
    run_control.display_active = true;  // even when the display comes back
    EXPECT_TRUE(should_stop(&run_control));

    run_control.quit_requested = false;
    EXPECT_FALSE(should_stop(&run_control));
    on_close_button();
    EXPECT_TRUE(should_stop(&run_control));
    EXPECT_TRUE(should_stop(&run_control));
}

// An image preparation stops through its own run's control: the full-screen
// one on what should_stop sees, a window's only on its own close request.
TEST_F(RunControlTest, PreparationsStopThroughTheirOwnRun)
{
    RunControl window;
    window.display_active = false;  // means nothing to a window
    const CancelTest window_test = stop_on_request(&window), full_screen_test = stop_on_input(&run_control);
    EXPECT_FALSE(cancelled(window_test));
    EXPECT_FALSE(cancelled(full_screen_test));

    on_close_button();  // the full-screen run's request
    EXPECT_TRUE(cancelled(full_screen_test));
    EXPECT_FALSE(cancelled(window_test));

    window.quit_requested = true;
    EXPECT_TRUE(cancelled(window_test));
}

TEST_F(RunControlTest, TickCountersLoseNothingUnderContention)
{
    run_control.frame_ticks = 0;
    std::thread timer([] {
        for (int i = 0; i < 200000; i++)
            on_frame_tick();
    });
    int consumed = 0;
    while (consumed < 200000) {
        int n = run_control.frame_ticks;
        run_control.frame_ticks -= n;
        consumed += n;
    }
    timer.join();
    EXPECT_EQ(consumed + run_control.frame_ticks, 200000);
}

// The main loop sleeps here between frames: a pending tick must not make it
// sleep, and a tick posted while it sleeps must wake it (else it hangs).
TEST_F(RunControlTest, WaitEndsWithATick)
{
    ASSERT_TRUE(open_tick_wake());
    run_control.frame_ticks = 2;
    wait_for_tick_or_input(&run_control);
    EXPECT_EQ(run_control.frame_ticks, 2);

    run_control.frame_ticks = 0;
    std::thread timer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        on_frame_tick();
    });
    while (run_control.frame_ticks == 0)
        wait_for_tick_or_input(&run_control);
    timer.join();
    EXPECT_EQ(run_control.frame_ticks, 1);
    close_tick_wake();
}

}  // namespace
