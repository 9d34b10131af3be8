// The overlay's frames. Layer surfaces and full-screen windows: on each
// frame callback, a free shared-memory buffer of the surface's pixel size is
// drawn into and committed with the next callback, past GTK (which would
// take a new buffer and copy the frame into it every time, since the
// compositor holds the last one until the next); or, where the owner shows
// them itself (the GPU), its own commit carries the callback. GTK never
// paints a layer surface: its frames start when it is mapped. A full-screen
// window is painted by GTK when first shown or resized, with the plasma as
// well. The pixel size is the output's own, mapped onto the logical size by
// a viewport where the scale is fractional. The top-level window is GTK's
// own, drawn on its frame clock.
#include <climits>
#include <gdk/gdkwayland.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "system/monotonic_clock.h"
#include "wayland/wayland_scale.h"
#include "wayland/wayland_surfaces.h"

namespace {

// A tick of the top-level window's frame clock this early still draws, so
// that a limit of half the clock's rate takes every second tick.
const int64_t TICK_SLACK_NS = 4 * 1000000LL;

// Under a frame-rate limit, frames keep to a grid of the period, unless one
// fell behind by a whole period.
void book_frame(OverlaySurface* s, int64_t now_ns)
{
    int64_t period = overlays.frame_period_ns;
    if (period <= 0)
        return;
    s->next_frame_ns += period;
    if (s->next_frame_ns <= now_ns)
        s->next_frame_ns = now_ns + period;
}

// The top-level window's size in pixels: its logical size times its scale.
void pixel_size(GtkWidget* widget, int* width, int* height, int* scale)
{
    *scale = gtk_widget_get_scale_factor(widget);
    *width = gtk_widget_get_allocated_width(widget) * *scale;
    *height = gtk_widget_get_allocated_height(widget) * *scale;
}

void on_preferred_scale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    if (OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data)))
        s->preferred_scale = scale;  // the next frame is drawn at it
}

const wp_fractional_scale_v1_listener FRACTIONAL_LISTENER = {on_preferred_scale};

// GTK 3 makes neither for its surfaces, so they are ours to make, once per
// wl_surface.
void extend_surface(OverlaySurface* s, wl_surface* surface)
{
    if (s->extended == surface)
        return;
    drop_surface_extensions(s);
    s->extended = surface;
    const OverlayGlobals& g = overlays.globals;
    if (g.viewporter)
        s->viewport = wp_viewporter_get_viewport(g.viewporter, surface);
    if (g.viewporter && g.fractional_scale) {
        s->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(g.fractional_scale, surface);
        wp_fractional_scale_v1_add_listener(s->fractional, &FRACTIONAL_LISTENER, GINT_TO_POINTER(s->id));
    }
}

SurfacePixels surface_pixels(OverlaySurface* s)
{
    SurfaceScaleInput in{};
    in.logical_width = gtk_widget_get_allocated_width(s->window);
    in.logical_height = gtk_widget_get_allocated_height(s->window);
    in.integer_scale = gtk_widget_get_scale_factor(s->window);
    in.viewporter = s->viewport != nullptr;
    in.preferred_scale = s->preferred_scale;
    if (s->monitor && output_mode(s->monitor, &in.mode_width, &in.mode_height, &in.transform)) {
        GdkRectangle area;
        gdk_monitor_get_geometry(s->monitor, &area);
        in.covers_output = area.width == in.logical_width && area.height == in.logical_height;
    }
    return choose_surface_pixels(in);
}

// The viewport maps the buffer onto the logical size, or is left unset so
// that the integer buffer scale does.
void place_buffer(OverlaySurface* s, wl_surface* surface, const SurfacePixels& pixels)
{
    if (pixels.viewport)
        wp_viewport_set_destination(s->viewport, gtk_widget_get_allocated_width(s->window),
                                    gtk_widget_get_allocated_height(s->window));
    else if (s->viewport_set)
        wp_viewport_set_destination(s->viewport, -1, -1);
    s->viewport_set = pixels.viewport;
    wl_surface_set_buffer_scale(surface, pixels.buffer_scale);
}

void draw_surface_frame(OverlaySurface* s);

gboolean run_scheduled_frame(gpointer data)
{
    OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data));
    if (s) {
        s->frame_scheduled = false;
        if (!s->frame_pending)
            draw_surface_frame(s);
    }
    return G_SOURCE_REMOVE;
}

// Frames are drawn from the main loop at GTK's redraw priority, below input
// and the termination signals, which so never wait behind a run of frames.
void schedule_frame(OverlaySurface* s)
{
    if (s->frame_scheduled)
        return;
    s->frame_scheduled = true;
    g_idle_add_full(GDK_PRIORITY_REDRAW, run_scheduled_frame, GINT_TO_POINTER(s->id), nullptr);
}

gboolean end_limit_wait(gpointer data)
{
    OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data));
    if (s) {
        s->limit_wait = 0;
        if (!s->frame_pending)
            schedule_frame(s);
    }
    return G_SOURCE_REMOVE;
}

void on_frame_done(void* data, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data));
    if (!s)
        return;
    s->frame_pending = false;
    // Under a frame-rate limit the next frame waits, asleep, for its time.
    int64_t wait_ns = s->next_frame_ns - monotonic_ns();
    if (overlays.frame_period_ns > 0 && wait_ns > 0) {
        if (!s->limit_wait)
            s->limit_wait = g_timeout_add((guint)((wait_ns + 999999) / 1000000), end_limit_wait, GINT_TO_POINTER(s->id));
        return;
    }
    schedule_frame(s);
}

const wl_callback_listener FRAME_LISTENER = {on_frame_done};

// The owner draws and commits the frame itself (eglSwapBuffers attaches its
// buffer and commits): the frame callback and the buffer's placement go
// first, into that commit. A frame not shown takes its callback back.
SelfPresented present_frame_itself(OverlaySurface* s, wl_surface* surface, const SurfacePixels& pixels)
{
    int64_t now = monotonic_ns();
    place_buffer(s, surface, pixels);
    wl_callback* callback = wl_surface_frame(surface);
    wl_callback_add_listener(callback, &FRAME_LISTENER, GINT_TO_POINTER(s->id));
    SelfPresented shown = overlays.hooks.present(overlays.hooks.context, s->id, surface, pixels.width, pixels.height);
    if (shown != SelfPresented::Presented) {
        wl_callback_destroy(callback);
        return shown;
    }
    book_frame(s, now);
    s->frame_pending = true;
    return shown;
}

// Draws one frame into a free buffer and commits it with a frame callback,
// whose arrival draws the next: an output that is off or hidden sends none
// and costs nothing.
void draw_surface_frame(OverlaySurface* s)
{
    // gtk-layer-shell maps a layer surface only after its first configure,
    // before which no buffer may be attached.
    if (overlays.ended || !s->window || !gtk_widget_get_mapped(s->window))
        return;
    GdkWindow* window = gtk_widget_get_window(s->window);
    wl_surface* surface = window ? gdk_wayland_window_get_wl_surface(window) : nullptr;
    if (!surface)
        return;
    extend_surface(s, surface);
    SurfacePixels pixels = surface_pixels(s);
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    if (overlays.hooks.presents && overlays.hooks.presents(overlays.hooks.context, s->id)) {
        switch (present_frame_itself(s, surface, pixels)) {
        case SelfPresented::Presented:
            return;
        case SelfPresented::Failed:
            end_overlay_run(1);
            return;
        case SelfPresented::InBuffer:
            break;
        }
    }
    ShmBuffer* b = free_buffer(&s->buffers, overlays.globals.shm, pixels.width, pixels.height);
    s->waiting_for_buffer = b == nullptr;
    if (!b)
        return;
    int64_t now = monotonic_ns();
    if (!overlays.hooks.draw(overlays.hooks.context, s->id, pixels.width, pixels.height, b->pixels, b->stride)) {
        end_overlay_run(1);
        return;
    }
    book_frame(s, now);
    place_buffer(s, surface, pixels);
    wl_surface_attach(surface, b->buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, INT_MAX, INT_MAX);
    wl_callback_add_listener(wl_surface_frame(surface), &FRAME_LISTENER, GINT_TO_POINTER(s->id));
    wl_surface_commit(surface);
    b->busy = true;
    s->frame_pending = true;
}

}  // namespace

void drop_surface_extensions(OverlaySurface* s)
{
    if (s->viewport)
        wp_viewport_destroy(s->viewport);
    if (s->fractional)
        wp_fractional_scale_v1_destroy(s->fractional);
    s->viewport = nullptr;
    s->fractional = nullptr;
    s->viewport_set = false;
    s->preferred_scale = 0;
    s->extended = nullptr;
}

void on_overlay_buffer_released(void* data)
{
    OverlaySurface* s = overlay_surface(GPOINTER_TO_INT(data));
    if (s && s->waiting_for_buffer && !s->frame_pending)
        schedule_frame(s);
}

// A layer surface's frames start once it is mapped (gtk-layer-shell waits
// for the compositor's first configure while mapping) at the size that
// configure gave, which GTK allocates only after the map. A frame callback
// already on its way draws the next at a new size itself.
gboolean on_overlay_mapped(GtkWidget* widget, GdkEvent*, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    GdkRectangle area;
    gdk_monitor_get_geometry(s->monitor, &area);
    if (gtk_widget_get_allocated_width(widget) == area.width &&
        gtk_widget_get_allocated_height(widget) == area.height && !s->frame_pending)
        schedule_frame(s);
    return FALSE;
}

void on_overlay_allocated(GtkWidget* widget, GdkRectangle*, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    if (gtk_widget_get_mapped(widget) && !s->frame_pending)
        schedule_frame(s);
}

// GTK paints a full-screen window when it is first shown or changes size: a
// frame of the plasma (prepared first, so that nothing shows black
// meanwhile); its own frames take over once GTK has committed.
gboolean on_overlay_draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (covering_outputs() && !s->frame_pending)
        schedule_frame(s);
    if (overlays.ended) {
        if (covering_outputs()) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        }
        return TRUE;
    }
    int width, height, scale;
    pixel_size(widget, &width, &height, &scale);
    double device_scale = scale;
    // A covering surface's picture is drawn at the size its own frames will
    // have, so that the run is prepared once; cairo maps it onto GTK's.
    GdkWindow* window = gtk_widget_get_window(widget);
    wl_surface* surface = window ? gdk_wayland_window_get_wl_surface(window) : nullptr;
    if (covering_outputs() && surface) {
        extend_surface(s, surface);
        SurfacePixels pixels = surface_pixels(s);
        int logical_width = gtk_widget_get_allocated_width(widget);
        if (pixels.width > 0 && pixels.height > 0 && logical_width > 0) {
            width = pixels.width;
            height = pixels.height;
            device_scale = (double)width / logical_width;
        }
    }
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
    if (!pixels || !overlays.hooks.draw(overlays.hooks.context, s->id, width, height, pixels,
                                        cairo_image_surface_get_stride(s->image))) {
        end_overlay_run(1);
        return TRUE;
    }
    cairo_surface_mark_dirty(s->image);
    cairo_surface_set_device_scale(s->image, device_scale, device_scale);
    cairo_set_source_surface(cr, s->image, 0, 0);
    cairo_paint(cr);
    // A covering surface paints through GTK only now and then: its picture is
    // not kept.
    if (covering_outputs()) {
        cairo_set_source_rgb(cr, 0, 0, 0);  // lets go of the image
        cairo_surface_destroy(s->image);
        s->image = nullptr;
    }
    return TRUE;
}

// The top-level window: every tick of its frame clock asks for a frame.
gboolean on_overlay_tick(GtkWidget* widget, GdkFrameClock*, gpointer data)
{
    OverlaySurface* s = static_cast<OverlaySurface*>(data);
    int64_t now = monotonic_ns();
    if (overlays.frame_period_ns > 0 && now < s->next_frame_ns - TICK_SLACK_NS)
        return G_SOURCE_CONTINUE;
    book_frame(s, now);
    gtk_widget_queue_draw(widget);
    return G_SOURCE_CONTINUE;
}

