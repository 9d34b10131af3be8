// How a full-screen run leaves when its X server goes away (a logout, a
// crash). Xlib's own handler calls exit(), whose clean-up waits for the X
// lock that Allegro holds around the very call that failed: the process
// would hang for ever, holding the single-instance guard.
#pragma once

// From now on a lost connection to the X server (any connection of the
// process) runs `before_leaving`, writes `farewell` (a line that lives as
// long as the process) on standard error, then ends the process at once with
// status 1, without exit handlers. `before_leaving` runs on whichever thread
// saw the loss, maybe with Allegro's lock held: it may only make system calls.
void leave_when_x_server_lost(const char* farewell, void (*before_leaving)());

// Puts back the handler that was there before.
void stop_leaving_when_x_server_lost();
