// The SIGTERM and SIGINT handler, and the self-pipe that wakes a sleeping loop.
#include "system/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

void (*volatile end_request)() = nullptr;
struct sigaction previous_term, previous_int;
bool caught = false;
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
    end_request = request_end;
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previous_term);
    sigaction(SIGINT, &action, &previous_int);
    caught = true;
}

void release_termination_signals()
{
    if (!caught)
        return;
    sigaction(SIGTERM, &previous_term, nullptr);
    sigaction(SIGINT, &previous_int, nullptr);
    caught = false;
    for (int& fd : wake_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

int termination_wake_fd()
{
    return caught ? wake_pipe[0] : -1;
}
