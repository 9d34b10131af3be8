// The termination signals caught around a run that itself catches them
// again (--idle around its covers), with Allegro's handlers between.
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include "system/termination_signals.h"

namespace {

volatile sig_atomic_t inner_requests = 0;
volatile sig_atomic_t library_signals = 0;

void on_inner_request()
{
    inner_requests = inner_requests + 1;
}

void library_handler(int)
{
    library_signals = library_signals + 1;
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && poll(&p, 1, 0) > 0;
}

void set_handler(int sig, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

}  // namespace

// A signal during the inner run goes to the inner request and stays in the
// outer loop's pipe; letting the inner catch go puts back the library's
// handler (which the library then replaces with the outer one as it ends).
TEST(TerminationSignals, AnInnerCatchLeavesTheOuterOneInPlace)
{
    catch_termination_signals(nullptr);
    int outer_fd = termination_wake_fd();
    ASSERT_GE(outer_fd, 0);

    set_handler(SIGTERM, library_handler);  // a library started inside
    catch_termination_signals(on_inner_request);
    EXPECT_EQ(termination_wake_fd(), outer_fd);
    raise(SIGTERM);
    EXPECT_EQ(inner_requests, 1);
    EXPECT_EQ(library_signals, 0);
    release_termination_signals();  // the library's handler is back

    // The library ends, putting back what it found: the outer handler.
    struct sigaction outer = {};
    sigaction(SIGTERM, nullptr, &outer);
    EXPECT_EQ(outer.sa_handler, library_handler);
    EXPECT_TRUE(readable(termination_wake_fd())) << "the inner run's signal is gone";
    release_termination_signals();
    EXPECT_EQ(termination_wake_fd(), -1);
    set_handler(SIGTERM, SIG_DFL);
}

TEST(TerminationSignals, ASignalBetweenRunsWakesTheOuterLoopWithoutTheInnerRequest)
{
    catch_termination_signals(nullptr);
    catch_termination_signals(on_inner_request);
    release_termination_signals();
    int before = inner_requests;
    raise(SIGINT);  // the process lives on
    EXPECT_EQ(inner_requests, before) << "the finished run's request was called";
    EXPECT_TRUE(readable(termination_wake_fd()));
    release_termination_signals();
    struct sigaction now = {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A signal that comes while the library starts (its own handler in place,
// a thread of its own started) waits for our catch instead of reaching the
// library's handler, which may abort the process.
TEST(TerminationSignals, ASignalDuringTheLibrarysStartWaitsForOurCatch)
{
    int before = inner_requests;
    library_signals = 0;
    SignalHold hold = hold_termination_signals();
    set_handler(SIGTERM, library_handler);
    sigset_t thread_mask;
    pthread_t library_thread;
    ASSERT_EQ(pthread_create(
                  &library_thread, nullptr,
                  [](void* mask) -> void* {
                      pthread_sigmask(SIG_BLOCK, nullptr, static_cast<sigset_t*>(mask));
                      return nullptr;
                  },
                  &thread_mask),
              0);
    pthread_join(library_thread, nullptr);
    EXPECT_EQ(sigismember(&thread_mask, SIGTERM), 1) << "a thread started meanwhile could take the signal";
    kill(getpid(), SIGTERM);
    EXPECT_EQ(library_signals, 0);

    catch_termination_signals(on_inner_request);
    EXPECT_EQ(inner_requests, before);
    end_signal_hold(hold);
    EXPECT_EQ(inner_requests, before + 1);
    EXPECT_EQ(library_signals, 0);
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    EXPECT_EQ(sigismember(&now, SIGTERM), 0);
    release_termination_signals();
    set_handler(SIGTERM, SIG_DFL);
}
