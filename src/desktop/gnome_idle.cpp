// GNOME's idleness over GDBus: one AddIdleWatch with the user's time, its
// WatchFired signal, and IsInhibited asked of the session manager.
#include "desktop/gnome_idle.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Adds a watch that mutter fires once the user has been idle for the given time, sleeps until it
// fires, and removes it again. The signal handler only sets a flag in GnomeIdle, which the wait
// reads and clears. The handler holds the struct's address, so the struct must not move between
// open and close.
const char MONITOR_NAME[] = "org.gnome.Mutter.IdleMonitor";
const char MONITOR_PATH[] = "/org/gnome/Mutter/IdleMonitor/Core";
const char MONITOR_INTERFACE[] = "org.gnome.Mutter.IdleMonitor";
const char SESSION_NAME[] = "org.gnome.SessionManager";
const char SESSION_PATH[] = "/org/gnome/SessionManager";
const guint INHIBIT_IDLE = 8;  // GsmInhibitorFlag: marking the session idle
const int CALL_TIMEOUT_MS = 5000;

void on_watch_fired(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer data)
{
    GnomeIdle* idle = static_cast<GnomeIdle*>(data);
    guint id = 0;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)")))
        g_variant_get(parameters, "(u)", &id);
    // A signal for another watch is ignored, and parameters of another type leave id at 0.
    if (id == idle->watch_id)
        idle->fired = true;
}

// Only a bus that is already there: GIO would otherwise start one of its
// own through dbus-launch, for nothing.
bool session_bus_known()
{
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // With XDG_RUNTIME_DIR=/run/user/1000 the socket looked for is /run/user/1000/bus; only its
    // existence is tested.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

gboolean on_wake(gint, GIOCondition, gpointer data)
{
    *static_cast<bool*>(data) = true;
    // One wake ends the wait. The descriptor is not read here, so a source left in place would
    // fire again.
    return G_SOURCE_REMOVE;
}

}  // namespace

bool open_gnome_idle(GnomeIdle* idle, unsigned timeout_ms)
{
    *idle = GnomeIdle{};
    if (!session_bus_known())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    idle->bus = bus;
    idle->context = g_main_context_new();
    // Signals go to the context that is the thread's default as they are
    // subscribed: ours, turned only while we wait.
    g_main_context_push_thread_default(idle->context);
    // Subscribed before the watch is added, so a firing straight after AddIdleWatch is not lost:
    // it queues on our context until the wait turns it, and watch_id is set by then.
    idle->subscription_id =
        g_dbus_connection_signal_subscribe(bus, MONITOR_NAME, MONITOR_INTERFACE, "WatchFired", MONITOR_PATH,
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_watch_fired, idle, nullptr);
    g_main_context_pop_thread_default(idle->context);
    GVariant* reply = g_dbus_connection_call_sync(bus, MONITOR_NAME, MONITOR_PATH, MONITOR_INTERFACE, "AddIdleWatch",
                                                  g_variant_new("(t)", (guint64)timeout_ms), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, CALL_TIMEOUT_MS, nullptr, nullptr);
    // watch_id is still 0 here, so the close skips RemoveWatch and releases only the subscription,
    // the bus and the context.
    if (!reply) {
        close_gnome_idle(idle);
        return false;
    }
    g_variant_get(reply, "(u)", &idle->watch_id);
    g_variant_unref(reply);
    return true;
}

IdleWaitEnd wait_gnome_idle(GnomeIdle* idle, int wake_fd)
{
    bool woken = false;
    GSource* wake = nullptr;
    if (wake_fd >= 0) {
        wake = g_unix_fd_source_new(wake_fd, G_IO_IN);
        g_source_set_callback(wake, G_SOURCE_FUNC(on_wake), &woken, nullptr);
        g_source_attach(wake, idle->context);
    }
    while (!idle->fired && !woken && !g_dbus_connection_is_closed(idle->bus))
        g_main_context_iteration(idle->context, TRUE);
    // The source points at woken, a local, so it must be gone before this returns.
    if (wake) {
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    // A wake wins over a firing seen in the same wait; fired then stays set, and the next wait
    // returns UserIdle at once.
    if (woken)
        return WaitWoken;
    if (!idle->fired)
        return WatchLost;
    idle->fired = false;
    return UserIdle;
}

bool gnome_idle_inhibited(GnomeIdle* idle)
{
    GVariant* reply = g_dbus_connection_call_sync(idle->bus, SESSION_NAME, SESSION_PATH, SESSION_NAME, "IsInhibited",
                                                  g_variant_new("(u)", INHIBIT_IDLE), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, CALL_TIMEOUT_MS, nullptr, nullptr);
    if (!reply)
        return false;
    // The "b" format writes a gboolean, which is an int, so a bool here would be overrun.
    gboolean inhibited = FALSE;
    g_variant_get(reply, "(b)", &inhibited);
    g_variant_unref(reply);
    return inhibited;
}

// Takes a half-opened struct too: each part is released only if set, and the reset at the end
// makes a second close do nothing.
void close_gnome_idle(GnomeIdle* idle)
{
    if (idle->bus) {
        if (idle->watch_id)
            g_dbus_connection_call_sync(idle->bus, MONITOR_NAME, MONITOR_PATH, MONITOR_INTERFACE, "RemoveWatch",
                                        g_variant_new("(u)", idle->watch_id), nullptr,
                                        G_DBUS_CALL_FLAGS_NO_AUTO_START, CALL_TIMEOUT_MS, nullptr, nullptr);
        if (idle->subscription_id)
            g_dbus_connection_signal_unsubscribe(idle->bus, idle->subscription_id);
        g_object_unref(idle->bus);
    }
    if (idle->context)
        g_main_context_unref(idle->context);
    *idle = GnomeIdle{};
}
