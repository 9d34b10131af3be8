// The overlay surfaces: GTK 3 windows made layer-shell surfaces, or made
// full screen where the compositor has no layer-shell, one per GdkMonitor,
// made and freed as outputs come and go; the main loop that runs them until
// the run ends.
#include "wayland/wayland_overlay.h"

#include <cstdlib>
#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include "system/termination_signals.h"
#include "wayland/wayland_surfaces.h"

// One per process: GTK has one main loop and one connection, which the
// surfaces and the globals bound past GTK live on.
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
    drop_surface_extensions(s);
    if (s->limit_wait)
        g_source_remove(s->limit_wait);
    // The owner's hold on the wl_surface (a wl_egl_window) goes before it.
    if (overlays.hooks.freed)
        overlays.hooks.freed(overlays.hooks.context, s->id);
    GtkWidget* window = s->window;
    s->window = nullptr;
    if (window)
        gtk_widget_destroy(window);
    free_buffers(&s->buffers);
    if (s->image)
        cairo_surface_destroy(s->image);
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

int monitor_number(GdkMonitor* monitor)
{
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); i++)
        if (gdk_display_get_monitor(display, i) == monitor)
            return i;
    return 0;
}

void make_layer_surface(GtkWindow* window, GdkMonitor* monitor)
{
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, overlays.names.layer_namespace);
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_monitor(window, monitor);
    for (GtkLayerShellEdge edge :
         {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
        gtk_layer_set_anchor(window, edge, TRUE);
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
}

// xdg_toplevel.set_fullscreen on the monitor's output, asked before the
// window is shown, so that it never appears as an ordinary window.
void make_full_screen_window(GtkWindow* window, GdkMonitor* monitor)
{
    gtk_window_set_title(window, overlays.names.window_title);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_fullscreen_on_monitor(window, gdk_display_get_default_screen(gdk_display_get_default()),
                                     monitor_number(monitor));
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
        make_layer_surface(window, monitor);
    } else if (overlays.kind == FullScreenWindows) {
        make_full_screen_window(window, monitor);
    } else {
        gtk_window_set_title(window, overlays.names.window_title);
        gtk_window_set_default_size(window, overlays.width, overlays.height);
    }
    g_signal_connect(s->window, "draw", G_CALLBACK(on_overlay_draw), s);
    listen_to_input(s);
    g_signal_connect(s->window, "delete-event", G_CALLBACK(on_delete), s);
    if (overlays.kind == OverlayToplevel)
        gtk_widget_add_tick_callback(s->window, on_overlay_tick, s, nullptr);
    if (overlays.kind == OverlayOnEveryOutput) {
        // GTK never paints a layer surface: its first picture would go into a
        // buffer of its own at the integer scale (3840 x 2160 for an output
        // at 1.5 reported as 2), replaced at once by ours. Our frames start
        // once the surface is mapped, which gtk-layer-shell does only after
        // the compositor's first configure.
        gtk_widget_realize(s->window);
        gdk_window_freeze_updates(gtk_widget_get_window(s->window));
        g_signal_connect(s->window, "map-event", G_CALLBACK(on_overlay_mapped), s);
        g_signal_connect(s->window, "size-allocate", G_CALLBACK(on_overlay_allocated), s);
    }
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

wl_display* overlay_display()
{
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display) ? gdk_wayland_display_get_wl_display(display) : nullptr;
}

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
    OverlayGlobals globals = overlays.globals;  // bound once per process
    overlays = Overlays{};
    overlays.globals = globals;
    overlays.hooks = hooks;
    overlays.names = names;
    overlays.kind = kind;
    overlays.width = width;
    overlays.height = height;
    if (!start_wayland_gtk())
        return NoWaylandDisplay;
    GdkDisplay* display = gdk_display_get_default();
    OverlayOpen opened = OverlaysOpen;
    // Asked of the registry first: gtk-layer-shell would warn on its own.
    if (kind == OverlayOnEveryOutput &&
        (!gdk_wayland_display_query_registry(display, "zwlr_layer_shell_v1") || !gtk_layer_is_supported())) {
        overlays.kind = FullScreenWindows;
        opened = FullScreenWindowsOpen;
    }
    if (overlays.kind == FullScreenWindows && !gdk_wayland_display_query_registry(display, "xdg_wm_base") &&
        !gdk_wayland_display_query_registry(display, "zxdg_shell_v6"))
        return NoFullScreenSurfaces;
    if (covering_outputs() && !bind_globals(display))
        return NoWaylandDisplay;
    if (covering_outputs()) {
        for (int i = 0; i < gdk_display_get_n_monitors(display); i++)
            add_surface(gdk_display_get_monitor(display, i));
        overlays.added_handler = g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitor_added), nullptr);
        overlays.removed_handler =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitor_removed), nullptr);
    } else {
        add_surface(nullptr);
    }
    return opened;
}

void limit_overlay_frame_rate(int frames_per_second)
{
    overlays.frame_period_ns = frames_per_second > 0 ? 1000000000LL / frames_per_second : 0;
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
                overlays.hooks.freed(overlays.hooks.context, s->id);
    }
    while (!overlays.surfaces.empty() && !leaving)
        free_surface(overlays.surfaces.back());
    // The hooks' context is the owner's, and may be gone once this returns.
    overlays.hooks = OverlayHooks{};
    // Let the compositor hear that the surfaces are gone before we exit.
    if (display)
        gdk_display_flush(display);
}
