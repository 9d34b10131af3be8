// The overlay surfaces: GTK 3 windows made layer-shell surfaces, one per
// GdkMonitor, each redrawn on its own frame-clock tick.
#include "platform/wayland_overlay.h"

#include <allegro.h>
#include <cstdlib>
#include <cstring>
#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <vector>

#include "platform/termination_signals.h"

namespace {

// A surface closed by the compositor while its output still exists ends the
// run; one whose output went away is only freed. The output's removal may
// come a little after the close, so the close is judged this much later.
const guint CLOSE_JUDGED_AFTER_MS = 150;

struct OverlaySurface {
    int id;
    GtkWidget* window;
    GdkMonitor* monitor;      // null for the top-level window
    bool pointer_known;       // the pointer's place over it has been seen
    double pointer_x, pointer_y;
    cairo_surface_t* wrapped;  // the last frame's pixels, seen by cairo
    unsigned char* wrapped_data;
    int wrapped_width, wrapped_height;
    bool owns_copy;            // wrapped is a copy (the frame's rows were not one block)
};

struct Overlays {
    OverlayHooks hooks;
    OverlayKind kind;
    int width, height;  // of the top-level window
    std::vector<OverlaySurface*> surfaces;
    int next_id;
    bool running;  // inside gtk_main
    bool ended;
    int result;
    guint signal_watch;
    gulong added_handler, removed_handler;
};

Overlays overlays;

void end_run(int result)
{
    if (overlays.ended)
        return;
    overlays.ended = true;
    overlays.result = result;
    if (overlays.running)
        gtk_main_quit();
}

void drop_wrapped(OverlaySurface* s)
{
    if (s->wrapped)
        cairo_surface_destroy(s->wrapped);
    s->wrapped = nullptr;
    s->wrapped_data = nullptr;
}

// The frame's pixels as a cairo RGB24 surface: its own rows where they are
// one block of cairo's stride, else a copy.
cairo_surface_t* wrap_frame(OverlaySurface* s, BITMAP* frame)
{
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, frame->w);
    bool one_block = true;
    for (int y = 1; y < frame->h && one_block; y++)
        one_block = frame->line[y] == frame->line[0] + (size_t)y * stride;
    if (one_block) {
        if (!s->wrapped || s->owns_copy || s->wrapped_data != frame->line[0] || s->wrapped_width != frame->w ||
            s->wrapped_height != frame->h) {
            drop_wrapped(s);
            s->wrapped = cairo_image_surface_create_for_data(frame->line[0], CAIRO_FORMAT_RGB24, frame->w,
                                                             frame->h, stride);
            s->wrapped_data = frame->line[0];
            s->owns_copy = false;
        }
    } else {
        if (!s->wrapped || !s->owns_copy || s->wrapped_width != frame->w || s->wrapped_height != frame->h) {
            drop_wrapped(s);
            s->wrapped = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame->w, frame->h);
            s->owns_copy = true;
        }
        cairo_surface_flush(s->wrapped);
        unsigned char* data = cairo_image_surface_get_data(s->wrapped);
        int copy_stride = cairo_image_surface_get_stride(s->wrapped);
        for (int y = 0; y < frame->h; y++)
            memcpy(data + (size_t)y * copy_stride, frame->line[y], (size_t)frame->w * 4);
    }
    s->wrapped_width = frame->w;
    s->wrapped_height = frame->h;
    cairo_surface_mark_dirty(s->wrapped);
    return s->wrapped;
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    if (overlays.ended)
        return TRUE;
    int scale = gtk_widget_get_scale_factor(widget);
    int width = gtk_widget_get_allocated_width(widget) * scale;
    int height = gtk_widget_get_allocated_height(widget) * scale;
    if (width <= 0 || height <= 0)
        return TRUE;
    BITMAP* frame = overlays.hooks.draw(s->id, width, height);
    if (!frame || bitmap_color_depth(frame) != 32) {
        end_run(1);
        return TRUE;
    }
    cairo_surface_t* pixels = wrap_frame(s, frame);
    cairo_surface_set_device_scale(pixels, scale, scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

// Every tick of the frame clock asks for the next frame; the clock stops
// while the compositor sends no frame callbacks (output off, surface hidden).
gboolean on_tick(GtkWidget* widget, GdkFrameClock*, gpointer)
{
    gtk_widget_queue_draw(widget);
    return G_SOURCE_CONTINUE;
}

bool is_closing_key(guint keyval)
{
    return keyval == GDK_KEY_q || keyval == GDK_KEY_Q || keyval == GDK_KEY_Escape;
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer)
{
    if (overlays.kind == OverlayOnEveryOutput || is_closing_key(event->keyval))
        end_run(0);
    return TRUE;
}

gboolean on_button(GtkWidget*, GdkEvent*, gpointer)
{
    if (overlays.kind == OverlayOnEveryOutput)
        end_run(0);
    return TRUE;
}

gboolean on_touch(GtkWidget*, GdkEventTouch* event, gpointer)
{
    if (overlays.kind == OverlayOnEveryOutput && event->type == GDK_TOUCH_BEGIN)
        end_run(0);
    return TRUE;
}

gboolean on_enter(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    s->pointer_known = true;
    s->pointer_x = event->x;
    s->pointer_y = event->y;
    return FALSE;
}

// The pointer's first report over a new surface is where it already was,
// not a movement.
gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    bool moved = s->pointer_known && (event->x != s->pointer_x || event->y != s->pointer_y);
    s->pointer_known = true;
    s->pointer_x = event->x;
    s->pointer_y = event->y;
    if (moved && overlays.kind == OverlayOnEveryOutput)
        end_run(0);
    return TRUE;
}

void on_realize(GtkWidget* widget, gpointer)
{
    if (overlays.kind != OverlayOnEveryOutput)
        return;
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_BLANK_CURSOR);
    gdk_window_set_cursor(window, blank);
    g_object_unref(blank);
}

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
    drop_wrapped(s);
    if (overlays.hooks.freed)
        overlays.hooks.freed(s->id);
    delete s;
}

OverlaySurface* surface_of(int id)
{
    for (OverlaySurface* s : overlays.surfaces)
        if (s->id == id)
            return s;
    return nullptr;
}

gboolean judge_close(gpointer data)
{
    if (OverlaySurface* s = surface_of(GPOINTER_TO_INT(data))) {
        if (s->monitor && !monitor_present(s->monitor))
            free_surface(s);
        else
            end_run(0);
    }
    return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    if (overlays.kind == OverlayToplevel)
        end_run(0);
    else
        g_timeout_add(CLOSE_JUDGED_AFTER_MS, judge_close, GINT_TO_POINTER(s->id));
    return TRUE;  // destroyed here, not by GTK
}

void add_surface(GdkMonitor* monitor)
{
    OverlaySurface* s = new OverlaySurface{};
    s->id = overlays.next_id++;
    s->monitor = monitor;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    s->window = GTK_WIDGET(window);
    gtk_widget_set_app_paintable(s->window, TRUE);
    if (overlays.kind == OverlayOnEveryOutput) {
        gtk_layer_init_for_window(window);
        gtk_layer_set_namespace(window, "lumivortex");
        gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
        gtk_layer_set_monitor(window, monitor);
        for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                                       GTK_LAYER_SHELL_EDGE_BOTTOM})
            gtk_layer_set_anchor(window, edge, TRUE);
        gtk_layer_set_exclusive_zone(window, -1);
        gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    } else {
        gtk_window_set_title(window, "Lumivortex");
        gtk_window_set_default_size(window, overlays.width, overlays.height);
    }
    gtk_widget_add_events(s->window, GDK_KEY_PRESS_MASK | GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                         GDK_SCROLL_MASK | GDK_TOUCH_MASK | GDK_ENTER_NOTIFY_MASK);
    g_signal_connect(s->window, "draw", G_CALLBACK(on_draw), s);
    g_signal_connect(s->window, "realize", G_CALLBACK(on_realize), s);
    g_signal_connect(s->window, "key-press-event", G_CALLBACK(on_key), s);
    g_signal_connect(s->window, "button-press-event", G_CALLBACK(on_button), s);
    g_signal_connect(s->window, "scroll-event", G_CALLBACK(on_button), s);
    g_signal_connect(s->window, "touch-event", G_CALLBACK(on_touch), s);
    g_signal_connect(s->window, "enter-notify-event", G_CALLBACK(on_enter), s);
    g_signal_connect(s->window, "motion-notify-event", G_CALLBACK(on_motion), s);
    g_signal_connect(s->window, "delete-event", G_CALLBACK(on_delete), s);
    gtk_widget_add_tick_callback(s->window, on_tick, nullptr, nullptr);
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
    end_run(0);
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

bool in_wayland_session()
{
    const char* name = getenv("WAYLAND_DISPLAY");
    return name && *name;
}

OverlayOpen open_overlays(OverlayKind kind, int width, int height, const OverlayHooks& hooks)
{
    overlays = Overlays{};
    overlays.hooks = hooks;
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
        overlays.running = true;
        gtk_main();
        overlays.running = false;
    }
    if (overlays.signal_watch)
        g_source_remove(overlays.signal_watch);
    overlays.signal_watch = 0;
    return overlays.result;
}

void close_overlays()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display && overlays.added_handler)
        g_signal_handler_disconnect(display, overlays.added_handler);
    if (display && overlays.removed_handler)
        g_signal_handler_disconnect(display, overlays.removed_handler);
    overlays.added_handler = overlays.removed_handler = 0;
    while (!overlays.surfaces.empty())
        free_surface(overlays.surfaces.back());
    // Let the compositor hear that the surfaces are gone before we exit.
    if (display)
        gdk_display_flush(display);
}
