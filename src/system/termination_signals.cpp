// The SIGTERM and SIGINT handler, and the self-pipe that wakes a sleeping loop.
#include "system/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Catches nest: a loop that outlives its runs (--idle) catches the signals
// around them, and each run catches them again over Allegro's handlers.
const int MOST_NESTED = 4;

void (*volatile end_request)() = nullptr;
struct Level {
    void (*request)();
    struct sigaction previous_term, previous_int;
};
Level levels[MOST_NESTED];
int depth = 0;
int wake_pipe[2] = {-1, -1};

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
    sigaction(SIGTERM, &action, &level.previous_term);
    sigaction(SIGINT, &action, &level.previous_int);
}

void release_termination_signals()
{
    if (depth == 0)
        return;
    Level& level = levels[--depth];
    end_request = depth > 0 ? levels[depth - 1].request : nullptr;
    sigaction(SIGTERM, &level.previous_term, nullptr);
    sigaction(SIGINT, &level.previous_int, nullptr);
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
