// The compositor's word that the user has been idle for a while, through
// ext_idle_notifier_v1 or KDE's org_kde_kwin_idle, on a connection of its own
// (GTK's is for the overlays). Both honour the compositor's idle inhibitors.
#pragma once

#include "system/idle_wait.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

struct WaylandIdle {
    wl_display* display;
    wl_seat* seat;
    ext_idle_notifier_v1* notifier;
    ext_idle_notification_v1* notification;
    org_kde_kwin_idle* kde_idle;
    org_kde_kwin_idle_timeout* kde_timeout;
    bool fired;  // the compositor said idle, and nobody has taken it yet
};

enum WaylandIdleOpen {
    WaylandIdleWatched,
    NoIdleCompositor,  // no Wayland display to talk to
    NoIdleProtocol,    // neither protocol (nor a seat) is offered
};

// Asks to hear when the user has been idle `timeout_ms`.
WaylandIdleOpen open_wayland_idle(WaylandIdle* idle, unsigned timeout_ms);
// Which protocol is in use, for the line that says so.
const char* wayland_idle_protocol(const WaylandIdle* idle);

// Sleeps, with no timer, until the compositor says idle or `wake_fd` (>= 0)
// is readable.
IdleWaitEnd wait_wayland_idle(WaylandIdle* idle, int wake_fd);
void close_wayland_idle(WaylandIdle* idle);
