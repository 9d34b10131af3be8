// A full-screen run whose X server goes away (a crash, a logout) ends, and
// frees the single-instance guard so that a run on a new server starts.
// (scripts/lost-server-loop kills many more servers at random moments.)
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "fullscreen_run.h"

namespace {

const double START_SECONDS = 10.0;

bool plasma_shown(SaverCopy& saver, const XvfbServer& x)
{
    return wait_until(START_SECONDS, [&] {
        return !saver.process.running() || shows_plasma(capture_window(x.display), 462, 334, 100, 100);
    }) && saver.process.running();
}

TEST(LostServer, RunEndsAndTheNextOneStarts)
{
    TempDir locks;  // one guard for every run, as for one user
    // The page-flipped run spends its frames in Allegro's retrace wait, where
    // the library's exit used to deadlock.
    const char* settings[] = {"", "[RENDERINGSETTINGS]\nRenderingType = 3\n", "[RENDERINGSETTINGS]\nRenderingType = 1\n"};
    int i = 0;
    for (const char* more : settings) {
        auto x = std::make_unique<XvfbServer>();
        ASSERT_TRUE(x->ok());
        SaverCopy saver(more);
        saver.start(x->display, locks.path);
        ASSERT_TRUE(plasma_shown(saver, *x)) << "run " << i;
        x->process.signal(i % 2 ? SIGKILL : SIGTERM);
        ASSERT_TRUE(x->process.wait_for_exit(5.0));
        EXPECT_TRUE(saver.process.wait_for_exit(5.0)) << "run " << i << " hangs after its server went away";
        i++;
    }

    XvfbServer y;
    ASSERT_TRUE(y.ok());
    SaverCopy next;
    next.start(y.display, locks.path);
    EXPECT_TRUE(plasma_shown(next, y)) << "the next run did not start, status " << next.process.status;
    xdotool(y.display, {"key", "space"});
    ASSERT_TRUE(next.process.wait_for_exit(5.0));
    EXPECT_EQ(next.process.status, 0);
}

}  // namespace
