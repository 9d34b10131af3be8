/*
 * Routes SIGTERM and SIGINT to one callback until the earlier handlers are put back. The callback
 * runs inside the signal handler, so it must keep to async-signal-safe work.
 */
#include "platform/termination_signals.h"

#include <csignal>

namespace {

void (*volatile end_request)() = nullptr;
struct sigaction previous_term, previous_int;
bool caught = false;

void on_termination_signal(int)
{
    void (*request)() = end_request;
    if (request)
        request();
}

}  // namespace

void catch_termination_signals(void (*request_end)())
{
    // Stored before the handlers go in, so that a signal arriving at once finds it.
    end_request = request_end;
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
}
