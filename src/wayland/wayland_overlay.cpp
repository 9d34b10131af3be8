// The overlay surfaces: GTK 3 windows made layer-shell surfaces, one per
// GdkMonitor, made and freed as outputs come and go; the main loop that
// runs them until the run ends.
#include "wayland/wayland_overlay.h"

#include <cstdlib>
#include <cstring>
#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include "system/termination_signals.h"
#include "wayland/wayland_surfaces.h"

Overlays overlays;

void end_overlay_run(int result)
{
    if (overlays.ended)
        return;
    overlays.ended = true;
    overlays.result = result;
    if (overlays.loop)
        g_main_loop_quit(overlays.loop);
}

OverlaySurface* overlay_surface(int id)
{
    for (OverlaySurface* s : overlays.surfaces)
        if (s->id == id)
            return s;
    return nullptr;
}

namespace {

// A surface closed by the compositor while its output still exists ends the
// run; one whose output went away is only freed. The output's removal may
// come a little after the close, so the close is judged this much later.
const guint CLOSE_JUDGED_AFTER_MS = 150;

bool monitor_present(GdkMonitor* monitor)
{
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); i++)
        if (gdk_display_get_monitor(display, i) == monitor)
            return true;
    return false;
}

void free_surface(OverlaySurface* s)
{
    for (size_t i = 0; i < overlays.surfaces.size(); i++)
        if (overlays.surfaces[i] == s)
            overlays.surfaces.erase(overlays.surfaces.begin() + (long)i);
    GtkWidget* window = s->window;
    s->window = nullptr;
    if (window)
        gtk_widget_destroy(window);
    free_buffers(&s->buffers);
    if (s->image)
        cairo_surface_destroy(s->image);
    if (overlays.hooks.freed)
        overlays.hooks.freed(s->id);
    delete s;
}

gboolean judge_close(gpointer data)
{
    if (OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data))) {
        if (s->monitor && !monitor_present(s->monitor))
            free_surface(s);
        else
            end_overlay_run(0);
    }
    return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    if (overlays.kind == OverlayToplevel)
        end_overlay_run(0);
    else
        g_timeout_add(CLOSE_JUDGED_AFTER_MS, judge_close, GINT_TO_POINTER(s->id));
    return TRUE;  // destroyed here, not by GTK
}

void add_surface(GdkMonitor* monitor)
{
    OverlaySurface* s = new OverlaySurface{};
    s->id = overlays.next_id++;
    s->monitor = monitor;
    s->buffers.released = on_overlay_buffer_released;
    s->buffers.data = GINT_TO_POINTER(s->id);
    s->buffers.name = overlays.names.buffer_name;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    s->window = GTK_WIDGET(window);
    gtk_widget_set_app_paintable(s->window, TRUE);
    if (overlays.kind == OverlayOnEveryOutput) {
        gtk_layer_init_for_window(window);
        gtk_layer_set_namespace(window, overlays.names.layer_namespace);
        gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
        gtk_layer_set_monitor(window, monitor);
        for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                                       GTK_LAYER_SHELL_EDGE_BOTTOM})
            gtk_layer_set_anchor(window, edge, TRUE);
        gtk_layer_set_exclusive_zone(window, -1);
        gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    } else {
        gtk_window_set_title(window, overlays.names.window_title);
        gtk_window_set_default_size(window, overlays.width, overlays.height);
    }
    g_signal_connect(s->window, "draw", G_CALLBACK(on_overlay_draw), s);
    listen_to_input(s);
    g_signal_connect(s->window, "delete-event", G_CALLBACK(on_delete), s);
    if (overlays.kind == OverlayToplevel)
        gtk_widget_add_tick_callback(s->window, on_overlay_tick, nullptr, nullptr);
    overlays.surfaces.push_back(s);
    gtk_widget_show(s->window);
}

void on_monitor_added(GdkDisplay*, GdkMonitor* monitor, gpointer)
{
    add_surface(monitor);
}

void on_monitor_removed(GdkDisplay*, GdkMonitor* monitor, gpointer)
{
    for (OverlaySurface* s : std::vector<OverlaySurface*>(overlays.surfaces))
        if (s->monitor == monitor)
            free_surface(s);
}

gboolean on_termination(gint, GIOCondition, gpointer)
{
    end_overlay_run(0);
    return G_SOURCE_CONTINUE;
}

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (strcmp(interface, "wl_shm") == 0 && !overlays.shm)
        overlays.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

// GTK's wl_shm is its own: ours is bound on a queue of our own, so that
// GTK's events are not dispatched behind its back, then handed to GTK's
// queue, which its main loop reads.
bool bind_shm(GdkDisplay* display)
{
    wl_display* wd = gdk_wayland_display_get_wl_display(display);
    wl_event_queue* queue = wl_display_create_queue(wd);
    wl_display* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(wd));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip_queue(wd, queue);
    if (overlays.shm)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(overlays.shm), nullptr);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return overlays.shm != nullptr;
}

// GTK on the Wayland display; true when it is (or already was) there.
bool start_wayland_gtk()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display) {
        gdk_set_allowed_backends("wayland");
        // The settings are written with "%f" and read with atof: keep the C locale.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr))
            return false;
        display = gdk_display_get_default();
    }
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

}  // namespace

bool in_wayland_session()
{
    const char* name = getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return false;
    // GTK already open (the settings dialog) must be on the compositor too.
    if (GdkDisplay* display = gdk_display_get_default())
        return GDK_IS_WAYLAND_DISPLAY(display);
    // A name left over from another session is no session.
    wl_display* compositor = wl_display_connect(nullptr);
    if (!compositor)
        return false;
    wl_display_disconnect(compositor);
    return true;
}

OverlayOpen open_overlays(OverlayKind kind, int width, int height, const OverlayHooks& hooks,
                          const OverlayNames& names)
{
    wl_shm* shm = overlays.shm;  // bound once per process
    overlays = Overlays{};
    overlays.shm = shm;
    overlays.hooks = hooks;
    overlays.names = names;
    overlays.kind = kind;
    overlays.width = width;
    overlays.height = height;
    if (!start_wayland_gtk())
        return NoWaylandDisplay;
    // Asked of the registry first: gtk-layer-shell would warn on its own.
    if (kind == OverlayOnEveryOutput &&
        (!gdk_wayland_display_query_registry(gdk_display_get_default(), "zwlr_layer_shell_v1") ||
         !gtk_layer_is_supported()))
        return NoLayerShell;
    GdkDisplay* display = gdk_display_get_default();
    if (kind == OverlayOnEveryOutput && !overlays.shm && !bind_shm(display))
        return NoWaylandDisplay;
    if (kind == OverlayOnEveryOutput) {
        for (int i = 0; i < gdk_display_get_n_monitors(display); i++)
            add_surface(gdk_display_get_monitor(display, i));
        overlays.added_handler = g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitor_added), nullptr);
        overlays.removed_handler =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitor_removed), nullptr);
    } else {
        add_surface(nullptr);
    }
    return OverlaysOpen;
}

int run_overlays()
{
    int wake_fd = termination_wake_fd();
    if (wake_fd >= 0)
        overlays.signal_watch = g_unix_fd_add(wake_fd, G_IO_IN, on_termination, nullptr);
    if (!overlays.ended) {
        overlays.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(overlays.loop);
        g_main_loop_unref(overlays.loop);
        overlays.loop = nullptr;
    }
    if (overlays.signal_watch)
        g_source_remove(overlays.signal_watch);
    overlays.signal_watch = 0;
    return overlays.result;
}

void close_overlays(bool leaving)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display && overlays.added_handler)
        g_signal_handler_disconnect(display, overlays.added_handler);
    if (display && overlays.removed_handler)
        g_signal_handler_disconnect(display, overlays.removed_handler);
    overlays.added_handler = overlays.removed_handler = 0;
    if (leaving) {
        // Nothing more is drawn: their frames may go, the windows stay.
        for (OverlaySurface* s : overlays.surfaces)
            if (overlays.hooks.freed)
                overlays.hooks.freed(s->id);
        overlays.hooks = OverlayHooks{};
    }
    while (!overlays.surfaces.empty() && !leaving)
        free_surface(overlays.surfaces.back());
    // Let the compositor hear that the surfaces are gone before we exit.
    if (display)
        gdk_display_flush(display);
}
