// The user's idleness on GNOME, from mutter's org.gnome.Mutter.IdleMonitor on
// the session bus, and the session manager's word on whether idleness is
// inhibited (a video playing). Read on a main context of its own, so that
// its signals wait while a run's GTK loop turns.
#pragma once

#include "system/idle_wait.h"

struct _GDBusConnection;
struct _GMainContext;

struct GnomeIdle {
    _GDBusConnection* bus;
    _GMainContext* context;
    unsigned watch_id;         // mutter's id of our idle watch
    unsigned subscription_id;  // of its WatchFired signal
    bool fired;                // WatchFired came, and nobody has taken it yet
};

// False without a session bus or without mutter's idle monitor on it.
bool open_gnome_idle(GnomeIdle* idle, unsigned timeout_ms);
// Sleeps, with no timer, until the watch fires or `wake_fd` (>= 0) is readable.
IdleWaitEnd wait_gnome_idle(GnomeIdle* idle, int wake_fd);
// True when org.gnome.SessionManager says idleness is inhibited; false too
// when there is no session manager to ask.
bool gnome_idle_inhibited(GnomeIdle* idle);
void close_gnome_idle(GnomeIdle* idle);
