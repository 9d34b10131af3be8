// The ending signals' handler (SIGTERM, SIGINT, SIGHUP), the self-pipe that
// wakes a sleeping loop, and the restart request (SIGUSR1).
#include "system/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
const int ENDING_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

// Catches nest: a loop that outlives its runs (--idle) catches the signals
// around them, and each run catches them again over Allegro's handlers.
const int MOST_NESTED = 4;

void (*volatile end_request)() = nullptr;
struct Level {
    void (*request)();
    struct sigaction previous_ending[ENDING_COUNT], previous_restart;
};
Level levels[MOST_NESTED];
int depth = 0;
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t restart_count = 0;

void on_termination_signal(int)
{
    int saved_errno = errno;
    void (*request)() = end_request;
    if (request)
        request();
    if (wake_pipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(wake_pipe[1], &byte, 1);  // a full pipe already wakes
        (void)ignored;
    }
    errno = saved_errno;
}

void on_restart_signal(int)
{
    restart_count = restart_count + 1;
}

}  // namespace

void catch_termination_signals(void (*request_end)())
{
    if (depth == MOST_NESTED)
        return;
    Level& level = levels[depth++];
    level.request = request_end;
    end_request = request_end;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < ENDING_COUNT; i++)
        sigaction(ENDING_SIGNALS[i], &action, &level.previous_ending[i]);
    action.sa_handler = on_restart_signal;
    sigaction(SIGUSR1, &action, &level.previous_restart);
}

void release_termination_signals()
{
    if (depth == 0)
        return;
    Level& level = levels[--depth];
    end_request = depth > 0 ? levels[depth - 1].request : nullptr;
    for (int i = 0; i < ENDING_COUNT; i++)
        sigaction(ENDING_SIGNALS[i], &level.previous_ending[i], nullptr);
    sigaction(SIGUSR1, &level.previous_restart, nullptr);
    if (depth > 0)
        return;  // the outer catch keeps the pipe, and what a signal wrote into it
    for (int& fd : wake_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

int termination_wake_fd()
{
    return depth > 0 ? wake_pipe[0] : -1;
}

unsigned restart_requests()
{
    return (unsigned)restart_count;
}

SignalHold hold_termination_signals()
{
    sigset_t held;
    sigemptyset(&held);
    for (int sig : ENDING_SIGNALS)
        sigaddset(&held, sig);
    sigaddset(&held, SIGUSR1);
    SignalHold hold;
    pthread_sigmask(SIG_BLOCK, &held, &hold.previous);
    return hold;
}

void end_signal_hold(const SignalHold& hold)
{
    pthread_sigmask(SIG_SETMASK, &hold.previous, nullptr);
}
