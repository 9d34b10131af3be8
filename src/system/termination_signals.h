// The signals a host sends a run. SIGTERM, SIGINT and SIGHUP: instead of
// Allegro's emergency shutdown (which dies by the signal), they ask the run to
// end like a close request. SIGUSR1 (xsecurelock's reset when its prompt
// closes) asks the animation to start again and never ends the run.
#pragma once

#include <csignal>

// Installs the handlers; call after Allegro has installed its own. `request_end`
// runs in signal context and must only set a lock-free flag. Calls nest: an
// inner catch (a run inside a longer loop) installs the handlers again over
// whatever came between, and its release leaves the outer one's pipe open.
void catch_termination_signals(void (*request_end)());
// Puts back the handlers that were there before this catch (Allegro's), and
// the request of the catch around it.
void release_termination_signals();

// Holds the ending signals and SIGUSR1 back in this thread, and in the
// threads it starts meanwhile, until the hold ends; one that comes meanwhile
// is delivered then. Around the library's start up to our catch: Allegro's
// own handlers, live in between, abort the process when a signal comes while
// it holds its X lock.
struct SignalHold {
    sigset_t previous;
};
SignalHold hold_termination_signals();
void end_signal_hold(const SignalHold& hold);

// Counts the SIGUSR1s that came: each run remembers the count it last saw
// and starts its animation again at its next frame when the count moved on
// (several that came together count as one). That frame comes soon anyway,
// so the signal wakes nothing.
unsigned restart_requests();

// Readable once a signal has come, so that a loop asleep in poll wakes at
// once; -1 when the signals are not caught.
int termination_wake_fd();
