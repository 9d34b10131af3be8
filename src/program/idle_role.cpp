// The wait, cover, wait loop of --idle. Idleness comes from the Wayland
// compositor's idle protocol, else GNOME's idle monitor on the session bus,
// else (outside Wayland) MIT-SCREEN-SAVER; each honours the inhibitors of
// its desktop, and nothing here inhibits idleness itself, so the desktop may
// still blank or lock the screen. The cover is the Wayland overlay run, or
// an X window over the whole screen with a plasma per monitor.
#include "program/idle_role.h"

#include <poll.h>
#include <cstdio>

#include "desktop/gnome_idle.h"
#include "program/live_settings.h"
#include "backends/wayland_run.h"
#include "backends/window_library.h"
#include "backends/window_run.h"
#include "system/termination_signals.h"
#include "wayland/idle_notifier.h"
#include "wayland/wayland_overlay.h"
#include "x11/idle_monitor.h"
#include "x11/target_window.h"

namespace {

const char PROGRAM[] = "lumivortex-saver";

enum WatchKind { WaylandWatch, GnomeWatch, XWatch };

struct IdleWatch {
    WatchKind kind;
    WaylandIdle wayland;
    GnomeIdle gnome;
    XIdle x;
};

bool open_watch(IdleWatch* watch, bool wayland, unsigned timeout_ms)
{
    if (wayland && open_wayland_idle(&watch->wayland, timeout_ms) == WaylandIdleWatched) {
        watch->kind = WaylandWatch;
        return true;
    }
    if (open_gnome_idle(&watch->gnome, timeout_ms)) {
        watch->kind = GnomeWatch;
        return true;
    }
    // Under a compositor, XWayland sees only its own clients' input.
    if (!wayland && open_x_idle(&watch->x, timeout_ms)) {
        watch->kind = XWatch;
        return true;
    }
    return false;
}

const char* watch_name(const IdleWatch& watch)
{
    switch (watch.kind) {
    case WaylandWatch:
        return wayland_idle_protocol(&watch.wayland);
    case GnomeWatch:
        return "org.gnome.Mutter.IdleMonitor";
    case XWatch:
        return "MIT-SCREEN-SAVER";
    }
    return "";
}

// Why the screen stays as it is although the user is idle; null when it
// may be covered.
const char* held_because(IdleWatch* watch, XIdleHold hold)
{
    if (watch->kind == GnomeWatch && gnome_idle_inhibited(&watch->gnome))
        return "the session manager says idleness is inhibited";
    switch (hold) {
    case NotHeld:
        break;
    case ScreenBlanked:
        return "the X server's own screen saver is on";
    case MonitorOff:
        return "the monitor is powered down (DPMS)";
    case SaverSuspended:
        return "a client has suspended the screen saver";
    }
    return nullptr;
}

IdleWaitEnd wait_for_idleness(IdleWatch* watch, int wake_fd, XIdleHold* hold)
{
    *hold = NotHeld;
    switch (watch->kind) {
    case WaylandWatch:
        return wait_wayland_idle(&watch->wayland, wake_fd);
    case GnomeWatch:
        return wait_gnome_idle(&watch->gnome, wake_fd);
    case XWatch:
        return wait_x_idle(&watch->x, wake_fd, hold);
    }
    return WatchLost;
}

void close_watch(IdleWatch* watch)
{
    switch (watch->kind) {
    case WaylandWatch:
        close_wayland_idle(&watch->wayland);
        break;
    case GnomeWatch:
        close_gnome_idle(&watch->gnome);
        break;
    case XWatch:
        close_x_idle(&watch->x);
        break;
    }
}

// The X screen covered by a window of our own, a plasma per monitor, until input.
int cover_x_screen(const SaverOptions& options)
{
    int width = 0, height = 0;
    if (!x_window_size(x_root_window(), &width, &height)) {
        fprintf(stderr, "%s: no X display\n", PROGRAM);
        return 1;
    }
    if (!start_window_library(saver_run_settings(options, &live_settings), end_window_run_soon)) {
        fprintf(stderr, "%s: Allegro did not start\n", PROGRAM);
        return 1;
    }
    bool lowered = lower_priority_if_asked(&live_settings);
    WindowRunStart start{&live_settings, CoverWindow, 0, "Lumivortex", width, height, RealTimePacing};
    WindowRun cover{};
    int result = 1;
    switch (init_window_run(&cover, start)) {
    case WindowRunStartResult::PlasmaFailed:
        print_run_failure(cover.failure);
        break;
    case WindowRunStartResult::WindowFailed:
        fprintf(stderr, "%s: could not cover the screen\n", PROGRAM);
        break;
    case WindowRunStartResult::Started:
        result = run_window_loop(&cover);
        break;
    }
    free_window_run(&cover);
    end_window_library(lowered);
    return result;
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && poll(&p, 1, 0) > 0;
}

}  // namespace

int run_idle(const SaverOptions& options)
{
    // Caught for the whole loop: a run inside catches them again over
    // Allegro's, and a signal during the run stays in the pipe for us.
    catch_termination_signals(nullptr);
    int wake_fd = termination_wake_fd();
    bool wayland = in_wayland_session();
    unsigned timeout_ms = (unsigned)options.idle_seconds * 1000;
    IdleWatch watch{};
    if (!open_watch(&watch, wayland, timeout_ms)) {
        fprintf(stderr,
                wayland ? "%s: --idle cannot tell idleness here: the compositor offers neither ext_idle_notifier_v1 "
                          "nor org_kde_kwin_idle, and no GNOME idle monitor is on the session bus\n"
                        : "%s: --idle cannot tell idleness here: no X display with MIT-SCREEN-SAVER, and no GNOME "
                          "idle monitor on the session bus\n",
                PROGRAM);
        release_termination_signals();
        return 1;
    }
    fprintf(stderr, "%s: waiting for %d s of idleness (%s)\n", PROGRAM, options.idle_seconds, watch_name(watch));

    for (;;) {
        XIdleHold hold;
        IdleWaitEnd end = wait_for_idleness(&watch, wake_fd, &hold);
        if (end != UserIdle)
            break;  // a signal, or the session went away
        if (const char* why = held_because(&watch, hold)) {
            fprintf(stderr, "%s: idle, but %s: not covering\n", PROGRAM, why);
            continue;
        }
        fprintf(stderr, "%s: idle for %d s: covering the screen\n", PROGRAM, options.idle_seconds);
        if (wayland)
            run_wayland(WaylandStart{WaylandSurfaces::Overlays, saver_run_settings(options, &live_settings), PROGRAM,
                                     true});
        else
            cover_x_screen(options);
        // A run that could not start says so and is tried again next time.
        if (readable(wake_fd))
            break;
    }
    close_watch(&watch);
    release_termination_signals();
    return 0;
}
