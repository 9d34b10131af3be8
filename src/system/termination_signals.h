// SIGTERM and SIGINT during a run: instead of Allegro's emergency shutdown
// (which dies by the signal), they ask the run to end like a close request.
#pragma once

// Installs the handler; call after Allegro has installed its own. `request_end`
// runs in signal context and must only set a lock-free flag. Calls nest: an
// inner catch (a run inside a longer loop) installs the handler again over
// whatever came between, and its release leaves the outer one's pipe open.
void catch_termination_signals(void (*request_end)());
// Puts back the handlers that were there before this catch (Allegro's), and
// the request of the catch around it.
void release_termination_signals();

// Readable once a signal has come, so that a loop asleep in poll wakes at
// once; -1 when the signals are not caught.
int termination_wake_fd();
