// The overlay surfaces: GTK 3 windows made layer-shell surfaces, one per
// GdkMonitor. GTK makes the surfaces and reads the input; the frames go past
// it, straight into shared-memory buffers attached to each surface on its
// frame callback. (GTK would take a new buffer and copy the frame into it
// every time, since the compositor holds the last one until the next.)
// The --window window is GTK's own, drawn on its frame clock.
#include "platform/wayland_overlay.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <vector>

#include "platform/termination_signals.h"
#include "platform/wayland_buffers.h"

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
    SurfaceBuffers buffers;   // layer surfaces: what the frames go into
    bool drawing;             // its frames have started
    bool frame_pending;       // a frame callback is awaited
    bool waiting_for_buffer;  // every buffer was busy: draw on the next release
    cairo_surface_t* image;   // the top-level window: its frame as cairo sees it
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
    wl_shm* shm;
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

OverlaySurface* surface_of(int id)
{
    for (OverlaySurface* s : overlays.surfaces)
        if (s->id == id)
            return s;
    return nullptr;
}

// The surface's size in pixels: its logical size times its scale.
void pixel_size(GtkWidget* widget, int* width, int* height, int* scale)
{
    *scale = gtk_widget_get_scale_factor(widget);
    *width = gtk_widget_get_allocated_width(widget) * *scale;
    *height = gtk_widget_get_allocated_height(widget) * *scale;
}

void draw_layer_frame(OverlaySurface* s);

void on_frame_done(void* data, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    OverlaySurface* s = surface_of(GPOINTER_TO_INT(data));
    if (!s)
        return;
    s->frame_pending = false;
    draw_layer_frame(s);
}

const wl_callback_listener FRAME_LISTENER = {on_frame_done};

void on_buffer_released(void* data)
{
    OverlaySurface* s = surface_of(GPOINTER_TO_INT(data));
    if (s && s->waiting_for_buffer && !s->frame_pending)
        draw_layer_frame(s);
}

// Draws one frame into a free buffer and commits it with a frame callback,
// whose arrival draws the next: an output that is off or hidden sends none
// and costs nothing.
void draw_layer_frame(OverlaySurface* s)
{
    if (overlays.ended || !s->window)
        return;
    GdkWindow* window = gtk_widget_get_window(s->window);
    wl_surface* surface = window ? gdk_wayland_window_get_wl_surface(window) : nullptr;
    int width, height, scale;
    pixel_size(s->window, &width, &height, &scale);
    if (!surface || width <= 0 || height <= 0)
        return;
    ShmBuffer* b = free_buffer(&s->buffers, overlays.shm, width, height);
    s->waiting_for_buffer = b == nullptr;
    if (!b)
        return;
    if (!overlays.hooks.draw(s->id, width, height, b->pixels, b->stride)) {
        end_run(1);
        return;
    }
    wl_surface_set_buffer_scale(surface, scale);
    wl_surface_attach(surface, b->buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
    wl_callback_add_listener(wl_surface_frame(surface), &FRAME_LISTENER, GINT_TO_POINTER(s->id));
    wl_surface_commit(surface);
    b->busy = true;
    s->frame_pending = true;
}

gboolean start_layer_frames(gpointer data)
{
    OverlaySurface* s = surface_of(GPOINTER_TO_INT(data));
    if (s && !s->frame_pending)
        draw_layer_frame(s);
    return G_SOURCE_REMOVE;
}

// GTK paints when the surface is first shown or changes size: black, then
// our own frames take over once GTK has committed.
gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (overlays.kind == OverlayOnEveryOutput) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        if (!s->drawing || !s->frame_pending) {
            s->drawing = true;
            g_idle_add(start_layer_frames, GINT_TO_POINTER(s->id));
        }
        return TRUE;
    }
    if (overlays.ended)
        return TRUE;
    int width, height, scale;
    pixel_size(widget, &width, &height, &scale);
    if (width <= 0 || height <= 0)
        return TRUE;
    if (!s->image || cairo_image_surface_get_width(s->image) != width ||
        cairo_image_surface_get_height(s->image) != height) {
        if (s->image)
            cairo_surface_destroy(s->image);
        s->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    cairo_surface_flush(s->image);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s->image));
    if (!pixels || !overlays.hooks.draw(s->id, width, height, pixels, cairo_image_surface_get_stride(s->image))) {
        end_run(1);
        return TRUE;
    }
    cairo_surface_mark_dirty(s->image);
    cairo_surface_set_device_scale(s->image, scale, scale);
    cairo_set_source_surface(cr, s->image, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

// The top-level window: every tick of its frame clock asks for a frame.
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
    free_buffers(&s->buffers);
    if (s->image)
        cairo_surface_destroy(s->image);
    if (overlays.hooks.freed)
        overlays.hooks.freed(s->id);
    delete s;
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
    s->buffers.released = on_buffer_released;
    s->buffers.data = GINT_TO_POINTER(s->id);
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
    if (overlays.kind == OverlayToplevel)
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

OverlayOpen open_overlays(OverlayKind kind, int width, int height, const OverlayHooks& hooks)
{
    wl_shm* shm = overlays.shm;  // bound once per process
    overlays = Overlays{};
    overlays.shm = shm;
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
