// Idleness on X11: XScreenSaverQueryInfo's idle time, a one-shot poll
// timeout for the rest, and the server's own saver and DPMS state asked when
// the time is up.
//
// XScreenSaverSuspend is not in the query's answer: the idle time grows on
// while a client holds it (and starts again from 0 when it is let go). It
// shows only as the server's own saver, or DPMS, staying inactive past its
// timeout; that is what is looked for. Clients that call XResetScreenSaver
// instead reset the idle time itself.
#include "x11/idle_monitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>

#include <initializer_list>

#include "system/monotonic_clock.h"
#include "x11/target_window.h"
#include "x11/x_connection.h"

namespace {

// The server's own saver or DPMS that should have come this long ago, but
// has not, is held off by a suspension.
const unsigned long SUSPENSION_MARGIN_MS = 1000;
// Slept past the end, so that a server clock a little behind ours does not
// wake us twice.
const int WAKE_SLACK_MS = 5;

bool past(unsigned long idle_ms, long timeout_s)
{
    return timeout_s > 0 && idle_ms >= (unsigned long)timeout_s * 1000 + SUSPENSION_MARGIN_MS;
}

// DPMS enabled on the server; `level` gets its power level.
bool dpms_enabled(Display* display, CARD16* level)
{
    int event_base, error_base;
    BOOL enabled = False;
    *level = DPMSModeOn;
    return DPMSQueryExtension(display, &event_base, &error_base) && DPMSCapable(display) &&
           DPMSInfo(display, level, &enabled) && enabled;
}

XIdleHold hold_of(Display* display, const XScreenSaverInfo& info)
{
    if (info.state == ScreenSaverOn)
        return ScreenBlanked;
    CARD16 level;
    CARD16 standby = 0, suspend = 0, off = 0;
    bool dpms = dpms_enabled(display, &level);
    if (dpms && level != DPMSModeOn)
        return MonitorOff;
    int saver_timeout = 0, interval, blanking, exposures;
    XGetScreenSaver(display, &saver_timeout, &interval, &blanking, &exposures);
    if (info.state == ScreenSaverOff && past(info.idle, saver_timeout))
        return SaverSuspended;
    if (dpms && DPMSGetTimeouts(display, &standby, &suspend, &off)) {
        long first = 0;
        for (long t : {(long)standby, (long)suspend, (long)off})
            if (t > 0 && (first == 0 || t < first))
                first = t;
        if (past(info.idle, first))
            return SaverSuspended;
    }
    return NotHeld;
}

}  // namespace

bool monitor_powered_down(const TargetWindow* w)
{
    CARD16 level;
    return w->display && !x_connection_lost() && dpms_enabled(w->display, &level) && level != DPMSModeOn;
}

bool open_x_idle(XIdle* idle, unsigned timeout_ms)
{
    *idle = XIdle{};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event_base, error_base;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        XCloseDisplay(display);
        return false;
    }
    idle->display = display;
    idle->timeout_ms = timeout_ms;
    return true;
}

IdleWaitEnd wait_x_idle(XIdle* idle, int wake_fd, XIdleHold* hold)
{
    Display* display = idle->display;
    XScreenSaverInfo info{};
    for (;;) {
        if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info))
            return WatchLost;
        int64_t now = monotonic_ns();
        int64_t stretch_start = now - (int64_t)info.idle * 1000000;
        // Once per stretch: a stretch that began before the last "idle" was
        // already told (the cover ended without input, or was held).
        bool new_stretch = !idle->fired || stretch_start > idle->fired_ns - (int64_t)idle->timeout_ms * 500000;
        if (info.idle >= idle->timeout_ms && new_stretch) {
            idle->fired = true;
            idle->fired_ns = now;
            *hold = hold_of(display, info);
            return UserIdle;
        }
        // The rest of the time; or, in a stretch already told, a whole
        // timeout, after which a new stretch may have begun and ended.
        long sleep_ms = info.idle < idle->timeout_ms ? (long)(idle->timeout_ms - info.idle) : (long)idle->timeout_ms;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        int ready = poll(fds, wake_fd >= 0 ? 2 : 1, (int)sleep_ms + WAKE_SLACK_MS);
        if (ready > 0 && wake_fd >= 0 && (fds[1].revents & POLLIN))
            return WaitWoken;
        if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR)))
            return WatchLost;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            // Nothing is selected here; whatever came is read and dropped.
            // A connection that reads nothing is gone.
            if (XEventsQueued(display, QueuedAfterReading) == 0 && XPending(display) == 0)
                return WatchLost;
            while (XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
            }
        }
    }
}

void close_x_idle(XIdle* idle)
{
    if (idle->display)
        XCloseDisplay(idle->display);
    *idle = XIdle{};
}
