// The user's idleness on an X server through MIT-SCREEN-SAVER, on a
// connection of its own (a run's connection closes with its window): one
// query, then a sleep with no timer but the one-shot for the time still to go.
// And DPMS's word on whether the monitors are powered down.
#pragma once

#include <cstdint>

#include "system/idle_wait.h"

struct _XDisplay;

struct XIdle {
    _XDisplay* display;
    unsigned timeout_ms;
    bool fired;         // this watch has said idle before
    int64_t fired_ns;   // when (monotonic)
};

// Why the screen is not to be covered although the user is idle.
enum XIdleHold {
    NotHeld,
    ScreenBlanked,   // the server's own screen saver is on
    MonitorOff,      // DPMS has put the monitor into standby, suspend or off
    SaverSuspended,  // a client holds XScreenSaverSuspend (a video playing)
};

// False without a display or without the extension.
bool open_x_idle(XIdle* idle, unsigned timeout_ms);
// Sleeps until the user has been idle timeout_ms, then says so once for
// that stretch of idleness, with `hold` telling whether the screen may be
// covered; or until `wake_fd` (>= 0) is readable.
IdleWaitEnd wait_x_idle(XIdle* idle, int wake_fd, XIdleHold* hold);
void close_x_idle(XIdle* idle);

struct TargetWindow;
// True when DPMS has put the monitors of the window's server into standby,
// suspend or off.
bool monitor_powered_down(const TargetWindow* w);
