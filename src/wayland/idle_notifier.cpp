// Idleness on Wayland: an idle notification with the user's timeout on the
// first seat, read on a connection of our own that sleeps in poll.
#include "wayland/idle_notifier.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#ifdef LV_KDE_IDLE
#include "idle-client-protocol.h"
#endif

namespace {

// Called from whichever dispatch or roundtrip delivers the event, so it only sets a flag;
// wait_wayland_idle turns the flag into UserIdle.
void on_idled(void* data, ext_idle_notification_v1*)
{
    static_cast<WaylandIdle*>(data)->fired = true;
}

// Does nothing, yet has to exist: libwayland aborts on an event whose listener slot is null. An
// idle event not yet taken still counts after the user resumes.
void on_resumed(void*, ext_idle_notification_v1*) {}

const ext_idle_notification_v1_listener NOTIFICATION_LISTENER = {on_idled, on_resumed};

#ifdef LV_KDE_IDLE
void on_kde_idle(void* data, org_kde_kwin_idle_timeout*)
{
    static_cast<WaylandIdle*>(data)->fired = true;
}

void on_kde_resumed(void*, org_kde_kwin_idle_timeout*) {}

const org_kde_kwin_idle_timeout_listener KDE_TIMEOUT_LISTENER = {on_kde_idle, on_kde_resumed};
#endif

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    WaylandIdle* idle = static_cast<WaylandIdle*>(data);
    // Only the first seat is bound; later ones fail the null check and match no other branch.
    if (strcmp(interface, wl_seat_interface.name) == 0 && !idle->seat)
        idle->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !idle->notifier)
        idle->notifier =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
#ifdef LV_KDE_IDLE
    else if (strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !idle->kde_idle)
        idle->kde_idle =
            static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
#endif
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

}  // namespace

WaylandIdleOpen open_wayland_idle(WaylandIdle* idle, unsigned timeout_ms)
{
    *idle = WaylandIdle{};
    idle->display = wl_display_connect(nullptr);
    if (!idle->display)
        return NoIdleCompositor;
    wl_registry* registry = wl_display_get_registry(idle->display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, idle);
    // Returns once the compositor has answered the registry request, so on_global has run for the
    // globals it announced and the fields tested below are filled in.
    wl_display_roundtrip(idle->display);
    wl_registry_destroy(registry);
    // The newer protocol first; the older one only where it is alone.
    if (idle->seat && idle->notifier) {
        idle->notification = ext_idle_notifier_v1_get_idle_notification(idle->notifier, timeout_ms, idle->seat);
        ext_idle_notification_v1_add_listener(idle->notification, &NOTIFICATION_LISTENER, idle);
    }
#ifdef LV_KDE_IDLE
    else if (idle->seat && idle->kde_idle) {
        idle->kde_timeout = org_kde_kwin_idle_get_idle_timeout(idle->kde_idle, idle->seat, timeout_ms);
        org_kde_kwin_idle_timeout_add_listener(idle->kde_timeout, &KDE_TIMEOUT_LISTENER, idle);
    }
#endif
    // Without LV_KDE_IDLE, kde_timeout stays null from the reset above, so this test holds in
    // either build. Closing also releases a seat or notifier bound without its counterpart.
    if (!idle->notification && !idle->kde_timeout) {
        close_wayland_idle(idle);
        return NoIdleProtocol;
    }
    // Gets the request to the compositor now, so that the timeout does not start only with the
    // first wait. An idle event read here stays in `fired`.
    wl_display_roundtrip(idle->display);
    return WaylandIdleWatched;
}

const char* wayland_idle_protocol(const WaylandIdle* idle)
{
    return idle->notification ? "ext_idle_notifier_v1" : "org_kde_kwin_idle";
}

IdleWaitEnd wait_wayland_idle(WaylandIdle* idle, int wake_fd)
{
    wl_display* display = idle->display;
    for (;;) {
        // Events already read (during the last run's wait, or a roundtrip).
        if (wl_display_dispatch_pending(display) < 0)
            return WatchLost;
        if (idle->fired) {
            // Each idle event ends one wait; the next wait sleeps until another arrives.
            idle->fired = false;
            return UserIdle;
        }
        // Nonzero means events are already queued: go round and dispatch them, or poll could sleep
        // on top of them. After a zero, each path must end in wl_display_read_events or
        // wl_display_cancel_read.
        if (wl_display_prepare_read(display) != 0)
            continue;
        // EAGAIN only means the socket is full; what was not sent stays buffered for a later
        // flush.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return WatchLost;
        }
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        int ready = poll(fds, wake_fd >= 0 ? 2 : 1, -1);
        // Checked before the display, so a wake-up wins when both are ready; unread events stay in
        // the socket for the next wait.
        if (ready > 0 && wake_fd >= 0 && (fds[1].revents & POLLIN)) {
            wl_display_cancel_read(display);
            return WaitWoken;
        }
        // Hang-ups and errors go to the read as well, which reports the broken connection instead
        // of letting poll return at once again and again.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (wl_display_read_events(display) < 0)
                return WatchLost;
        } else {
            // Reached when a signal interrupts poll, for example: the read is given up and the
            // loop starts over.
            wl_display_cancel_read(display);
        }
    }
}

void close_wayland_idle(WaylandIdle* idle)
{
    // A null display makes a second close, or one after a failed connect, do nothing.
    if (!idle->display)
        return;
    if (idle->notification)
        ext_idle_notification_v1_destroy(idle->notification);
    if (idle->notifier)
        ext_idle_notifier_v1_destroy(idle->notifier);
#ifdef LV_KDE_IDLE
    if (idle->kde_timeout)
        org_kde_kwin_idle_timeout_release(idle->kde_timeout);
    if (idle->kde_idle)
        org_kde_kwin_idle_destroy(idle->kde_idle);
#endif
    if (idle->seat)
        wl_seat_destroy(idle->seat);
    // The destroy requests above are only buffered, and disconnecting does not send them.
    wl_display_flush(idle->display);
    wl_display_disconnect(idle->display);
    *idle = WaylandIdle{};
}
