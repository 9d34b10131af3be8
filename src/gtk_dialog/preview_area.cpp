// The preview's drawing area: a frame surface at device pixels, filled by
// the owner's draw hook on the frame clock and painted in the draw signal.
#include "gtk_dialog/preview_area.h"

#include <cmath>
#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "system/monotonic_clock.h"

namespace {

// The frame clock ticks at the monitor's rate; a tick this early still
// draws, so that a 60 Hz clock gives every second tick and not every third.
const int64_t NS_PER_SECOND = 1000000000LL;
// With a period of 33.3 ms, a tick counts as due from 27.3 ms after the last frame: on a 60 Hz
// clock the tick at 16.7 ms is passed over and the one near 33.3 ms draws even if it comes
// slightly early.
const int64_t FRAME_SLACK_NS = 6 * 1000000LL;
const double FALLBACK_ASPECT = 16.0 / 9.0;

}  // namespace

// The signal handlers, the tick and the quiet timer all hold a raw pointer to this struct, so
// preview_area_free has to detach them before deleting it. Both widget pointers are weak: GTK sets
// them to null when the widgets go.
struct PreviewArea {
    GtkWidget* widget;    // null once GTK destroyed it
    GtkWidget* toplevel;  // whose window state is followed; null when gone
    gulong toplevel_state_handler;
    PreviewHooks hooks;
    guint tick_id;   // 0 while not ticking
    guint quiet_id;  // 0 while no quiet timer runs
    cairo_surface_t* frame;
    int frame_width, frame_height;  // the surface's device pixels
    int64_t last_frame_ns;
    int64_t frame_period_ns;
    bool has_frame;  // the surface holds a drawn frame
    // While this is not empty it is painted in place of the frame, and the ticking stops.
    std::string text;
    double aspect;
    PreviewAreaCounts counts;
};

namespace {

// An area that has not met its toplevel yet does not count as hidden; a toplevel without a
// GdkWindow does, as it cannot be on screen.
bool toplevel_hidden(const PreviewArea* a)
{
    if (!a->toplevel)
        return false;
    GdkWindow* window = gtk_widget_get_window(a->toplevel);
    if (!window)
        return true;
    GdkWindowState state = gdk_window_get_state(window);
    return (state & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) != 0;
}

gboolean on_tick(GtkWidget*, GdkFrameClock*, gpointer data);

// Ticks only while there is something to draw and someone to see it.
void update_ticking(PreviewArea* a)
{
    bool wanted = a->widget && gtk_widget_get_mapped(a->widget) && !toplevel_hidden(a) && a->hooks.draw &&
                  a->text.empty();
    // Acts only when the wanted state differs from tick_id, so it may be called after any change
    // without adding a second callback.
    if (wanted && !a->tick_id) {
        a->tick_id = gtk_widget_add_tick_callback(a->widget, on_tick, a, nullptr);
    } else if (!wanted && a->tick_id) {
        // A destroyed widget took its tick callback with it; then just the id is forgotten.
        if (a->widget)
            gtk_widget_remove_tick_callback(a->widget, a->tick_id);
        a->tick_id = 0;
    }
}

// Tries the monitor the widget's window is on, then the primary one, which some displays do not
// name, then the first in the list.
double screen_aspect(GtkWidget* widget)
{
    GdkDisplay* display = widget ? gtk_widget_get_display(widget) : gdk_display_get_default();
    if (!display)
        return FALLBACK_ASPECT;
    GdkMonitor* monitor = nullptr;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (window)
        monitor = gdk_display_get_monitor_at_window(display, window);
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return FALLBACK_ASPECT;
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return r.width > 0 && r.height > 0 ? (double)r.width / r.height : FALLBACK_ASPECT;
}

void request_size(PreviewArea* a)
{
    int height = (int)std::lround(PREVIEW_DEFAULT_WIDTH / a->aspect);
    gtk_widget_set_size_request(a->widget, PREVIEW_DEFAULT_WIDTH, height > 0 ? height : 1);
    // An aspect frame around the area gives it only the screen's shape of
    // whatever room the window has.
    GtkWidget* parent = gtk_widget_get_parent(a->widget);
    // The last argument makes the aspect frame use this ratio and not the one of the child's size
    // request, which is rounded to whole pixels.
    if (parent && GTK_IS_ASPECT_FRAME(parent))
        gtk_aspect_frame_set(GTK_ASPECT_FRAME(parent), 0.5f, 0.5f, (gfloat)a->aspect, FALSE);
}

// The largest rectangle of the screen's aspect inside the allocation,
// centred, in logical pixels.
GdkRectangle frame_rectangle(const PreviewArea* a)
{
    GtkAllocation alloc;
    gtk_widget_get_allocation(a->widget, &alloc);
    // Full width is tried first. In 400 x 200 at 16:9 that needs a height of 225, too much, so the
    // height becomes 200, the width 356, and x is 22 with y 0.
    GdkRectangle r{0, 0, alloc.width, (int)std::lround(alloc.width / a->aspect)};
    if (r.height > alloc.height) {
        r.height = alloc.height;
        r.width = (int)std::lround(alloc.height * a->aspect);
    }
    r.x = (alloc.width - r.width) / 2;
    r.y = (alloc.height - r.height) / 2;
    return r;
}

// Clearing has_frame along with the surface keeps on_draw from using a null surface; it paints
// black until a new frame is drawn.
void drop_frame(PreviewArea* a)
{
    if (a->frame)
        cairo_surface_destroy(a->frame);
    a->frame = nullptr;
    a->frame_width = a->frame_height = 0;
    a->has_frame = false;
}

// A black surface of the frame's device pixels, unless there is one already.
bool ensure_frame(PreviewArea* a)
{
    GdkRectangle r = frame_rectangle(a);
    int scale = gtk_widget_get_scale_factor(a->widget);
    // The hook draws in device pixels: a 356 x 200 rectangle at scale 2 needs a 712 x 400 surface.
    int width = r.width * scale, height = r.height * scale;
    if (width <= 0 || height <= 0)
        return false;
    if (a->frame && width == a->frame_width && height == a->frame_height)
        return true;
    drop_frame(a);
    a->frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through the surface's status and not by a null pointer, so the error
    // surface has to be released too.
    if (cairo_surface_status(a->frame) != CAIRO_STATUS_SUCCESS) {
        drop_frame(a);
        return false;
    }
    // Lets on_draw place the surface in logical units: 712 x 400 pixels at scale 2 cover 356 x 200
    // again.
    cairo_surface_set_device_scale(a->frame, scale, scale);
    a->frame_width = width;
    a->frame_height = height;
    return true;
}

gboolean on_tick(GtkWidget*, GdkFrameClock*, gpointer data)
{
    PreviewArea* a = (PreviewArea*)data;
    int64_t now = monotonic_ns();
    // Without a frame there is nothing to wait for, so the first one, or the first after a text,
    // is drawn at the next tick.
    if (a->has_frame && now - a->last_frame_ns < a->frame_period_ns - FRAME_SLACK_NS)
        return G_SOURCE_CONTINUE;
    if (!ensure_frame(a))
        return G_SOURCE_CONTINUE;
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards,
    // or it may go on using stale contents.
    cairo_surface_flush(a->frame);
    uint32_t* pixels = (uint32_t*)cairo_image_surface_get_data(a->frame);
    int stride = cairo_image_surface_get_stride(a->frame);
    a->counts.draws++;
    bool drawn = a->hooks.draw(a->hooks.context, pixels, a->frame_width, a->frame_height, stride, now);
    cairo_surface_mark_dirty(a->frame);
    // When the hook declines, last_frame_ns stays as it was, so the next tick asks again without
    // waiting out another period.
    if (drawn) {
        a->last_frame_ns = now;
        a->has_frame = true;
        gtk_widget_queue_draw(a->widget);
    }
    return G_SOURCE_CONTINUE;
}

void paint_text(PreviewArea* a, cairo_t* cr, const GdkRectangle& r)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(a->widget, a->text.c_str());
    // Pango centres and ellipsizes against this width, given in its own units; without it neither
    // would have an effect.
    pango_layout_set_width(layout, r.width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    int text_width, text_height;
    pango_layout_get_pixel_size(layout, &text_width, &text_height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, r.x, r.y + (r.height - text_height) / 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    a->counts.text_paints++;
}

// Only the screen-shaped rectangle is painted: the rest of a larger
// allocation shows the window behind, as around a picture.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer data)
{
    PreviewArea* a = (PreviewArea*)data;
    GdkRectangle r = frame_rectangle(a);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (!a->text.empty()) {
        paint_text(a, cr, r);
        return TRUE;
    }
    if (a->has_frame) {
        cairo_set_source_surface(cr, a->frame, r.x, r.y);
        cairo_paint(cr);
    }
    return TRUE;
}

void on_state_changed(GtkWidget*, GdkEvent*, gpointer data)
{
    update_ticking((PreviewArea*)data);
}

void follow_toplevel(PreviewArea* a)
{
    // GTK returns the topmost ancestor even when that is no window, hence the check before
    // following it.
    GtkWidget* top = gtk_widget_get_toplevel(a->widget);
    if (!gtk_widget_is_toplevel(top) || top == a->toplevel)
        return;
    if (a->toplevel) {
        g_signal_handler_disconnect(a->toplevel, a->toplevel_state_handler);
        g_object_remove_weak_pointer(G_OBJECT(a->toplevel), (gpointer*)&a->toplevel);
    }
    a->toplevel = top;
    g_object_add_weak_pointer(G_OBJECT(top), (gpointer*)&a->toplevel);
    a->toplevel_state_handler =
        g_signal_connect_after(top, "window-state-event", G_CALLBACK(on_state_changed), a);
}

void on_map(GtkWidget*, gpointer data)
{
    PreviewArea* a = (PreviewArea*)data;
    follow_toplevel(a);
    // The screen it opened on decides the shape.
    double aspect = screen_aspect(a->widget);
    // The aspect set at creation was taken without a window; now that the monitor is known, the
    // size request is redone if the shape differs.
    if (aspect != a->aspect) {
        a->aspect = aspect;
        request_size(a);
    }
    update_ticking(a);
}

void on_unmap(GtkWidget*, gpointer data)
{
    // The handler runs after GTK's own, so the widget already reads as unmapped and the tick is
    // removed.
    update_ticking((PreviewArea*)data);
}

gboolean on_quiet(gpointer data)
{
    PreviewArea* a = (PreviewArea*)data;
    // Forgotten before the hook runs: the hook may restart the timer, and the new id must not be
    // cleared, nor this finishing source removed a second time.
    a->quiet_id = 0;
    if (a->hooks.quiet)
        a->hooks.quiet(a->hooks.context);
    return G_SOURCE_REMOVE;
}

}  // namespace

PreviewArea* preview_area_new(GtkWidget* drawing_area)
{
    PreviewArea* a = new PreviewArea();
    a->widget = drawing_area;
    g_object_add_weak_pointer(G_OBJECT(drawing_area), (gpointer*)&a->widget);
    a->aspect = screen_aspect(nullptr);
    a->frame_period_ns = NS_PER_SECOND / PREVIEW_FRAMES_PER_SECOND;
    request_size(a);
    g_signal_connect(drawing_area, "draw", G_CALLBACK(on_draw), a);
    g_signal_connect_after(drawing_area, "map", G_CALLBACK(on_map), a);
    g_signal_connect_after(drawing_area, "unmap", G_CALLBACK(on_unmap), a);
    // A widget already on screen sends no further "map" signal for this, so the handler is called
    // by hand.
    if (gtk_widget_get_mapped(drawing_area))
        on_map(drawing_area, a);
    return a;
}

void preview_area_free(PreviewArea* a)
{
    if (!a)
        return;
    preview_area_stop_quiet_timer(a);
    // With no draw hook update_ticking finds nothing wanted and removes the tick callback, which
    // would otherwise run on the deleted struct.
    a->hooks = PreviewHooks{};
    a->text.clear();
    update_ticking(a);
    if (a->toplevel) {
        g_signal_handler_disconnect(a->toplevel, a->toplevel_state_handler);
        g_object_remove_weak_pointer(G_OBJECT(a->toplevel), (gpointer*)&a->toplevel);
    }
    if (a->widget) {
        g_signal_handlers_disconnect_by_data(a->widget, a);
        g_object_remove_weak_pointer(G_OBJECT(a->widget), (gpointer*)&a->widget);
        gtk_widget_queue_draw(a->widget);
    }
    drop_frame(a);
    delete a;
}

void preview_area_set_hooks(PreviewArea* a, const PreviewHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call; the context pointer
    // inside must stay valid while they are set. Null clears them and stops the ticking.
    a->hooks = hooks ? *hooks : PreviewHooks{};
    update_ticking(a);
}

void preview_area_limit_frame_rate(PreviewArea* a, int frames_per_second)
{
    // Zero, a negative rate or one above the default falls back to the default; a lower rate such
    // as 10 gives a period of 100 ms.
    int rate = frames_per_second > 0 && frames_per_second < PREVIEW_FRAMES_PER_SECOND ? frames_per_second
                                                                                      : PREVIEW_FRAMES_PER_SECOND;
    a->frame_period_ns = NS_PER_SECOND / rate;
}

void preview_area_restart_quiet_timer(PreviewArea* a, int ms)
{
    // Dropping the pending timer makes the wait count from the latest call: restarts at 0 and 200
    // ms with a wait of 500 give one quiet call, at about 700 ms.
    preview_area_stop_quiet_timer(a);
    a->quiet_id = g_timeout_add(ms > 0 ? ms : 0, on_quiet, a);
}

void preview_area_stop_quiet_timer(PreviewArea* a)
{
    if (a->quiet_id)
        g_source_remove(a->quiet_id);
    a->quiet_id = 0;
}

void preview_area_show_text(PreviewArea* a, const char* text)
{
    std::string next = text ? text : "";
    // Null counts as empty, so clearing a text that is already clear keeps the current frame and
    // causes no repaint.
    if (next == a->text)
        return;
    a->text = next;
    // The next frame is drawn afresh rather than after a stale one.
    a->has_frame = false;
    update_ticking(a);
    if (a->widget)
        gtk_widget_queue_draw(a->widget);
}

const char* preview_area_text(const PreviewArea* a)
{
    // The pointer belongs to the area and holds until the text changes or the area is freed.
    return a->text.c_str();
}

bool preview_area_frame_size(PreviewArea* a, int* width, int* height)
{
    *width = *height = 0;
    // Before the widget is realized its allocation says nothing useful, so the size stays 0 x 0
    // and the result is false.
    if (!a->widget || !gtk_widget_get_realized(a->widget))
        return false;
    GdkRectangle r = frame_rectangle(a);
    int scale = gtk_widget_get_scale_factor(a->widget);
    *width = r.width * scale;
    *height = r.height * scale;
    return *width > 0 && *height > 0;
}

bool preview_area_on_x11(const PreviewArea* a)
{
#ifdef GDK_WINDOWING_X11
    // A GTK built with X11 support may still be running on Wayland, so the display itself is
    // asked.
    GdkDisplay* display = a->widget ? gtk_widget_get_display(a->widget) : gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display);
#else
    (void)a;
    return false;
#endif
}

double preview_area_screen_aspect(const PreviewArea* a)
{
    return a->aspect;
}

PreviewAreaCounts preview_area_counts(const PreviewArea* a)
{
    return a->counts;
}
