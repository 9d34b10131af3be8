// The Wayland overlay's surfaces and its one record, shared by its files:
// the surfaces and their outputs (wayland_overlay.cpp), the compositor's
// globals and the outputs' modes (wayland_globals.cpp), the frames
// (wayland_frames.cpp) and the input that ends the run (wayland_input.cpp).
// Used only inside this folder.
#pragma once

#include <gtk/gtk.h>
#include <vector>
#include <wayland-client.h>

#include "wayland/wayland_buffers.h"
#include "wayland/wayland_overlay.h"

struct wp_viewport;
struct wp_viewporter;
struct wp_fractional_scale_v1;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

struct OverlaySurface {
    int id;
    GtkWidget* window;
    GdkMonitor* monitor;      // null for the top-level window
    bool pointer_known;       // the pointer's place over it has been seen
    double pointer_x, pointer_y;
    SurfaceBuffers buffers;   // layer surfaces: what the frames go into
    bool frame_pending;       // a frame callback is awaited
    bool frame_scheduled;     // a frame waits in the main loop
    bool waiting_for_buffer;  // every buffer was busy: draw on the next release
    int64_t next_frame_ns;    // under a frame-rate limit: when the next frame is due
    guint limit_wait;         // the timer that waits for it; 0 when none runs
    cairo_surface_t* image;   // the top-level window: its frame as cairo sees it
    // Surfaces that cover an output: the wl_surface given these two, which
    // map a buffer of the output's own pixels onto its logical size.
    wl_surface* extended;
    wp_viewport* viewport;
    bool viewport_set;                   // its destination is set
    wp_fractional_scale_v1* fractional;  // where the compositor offers it
    uint32_t preferred_scale;            // in 120ths; 0 until the compositor says
};

// One wl_output as bound by us (GTK's own proxies take no second listener).
struct OutputInfo {
    uint32_t name;  // the registry's
    wl_output* output;
    zxdg_output_v1* xdg_output;
    int x, y;               // logical position: xdg-output's, else wl_output's
    bool logical_position;  // xdg-output gave it
    int mode_width, mode_height;  // the current mode, in pixels
    int32_t transform;
};

// What we bind of the compositor ourselves, once per process: it lives as
// long as GTK's connection.
struct OverlayGlobals {
    bool bound;
    wl_registry* registry;  // kept: outputs come and go
    wl_shm* shm;
    wp_viewporter* viewporter;
    wp_fractional_scale_manager_v1* fractional_scale;
    zxdg_output_manager_v1* xdg_output_manager;
    std::vector<OutputInfo*> outputs;
};

// The one record of the overlay run.
struct Overlays {
    OverlayHooks hooks;
    OverlayNames names;
    OverlayKind kind;  // OverlayOnEveryOutput: layer surfaces; FullScreenWindows; OverlayToplevel
    int64_t frame_period_ns;  // the shortest time between two frames of a surface; 0 for none
    int width, height;  // of the top-level window
    std::vector<OverlaySurface*> surfaces;
    int next_id;
    GMainLoop* loop;  // while the run goes on; not gtk_main, which waits for the compositor on leaving
    bool ended;
    int result;
    guint signal_watch;
    gulong added_handler, removed_handler;
    OverlayGlobals globals;  // kept from one run to the next
};

extern Overlays overlays;

// Layer surfaces and full-screen windows cover the outputs: any input ends
// them, and their pointer is hidden.
inline bool covering_outputs()
{
    return overlays.kind != OverlayToplevel;
}

// Binds wl_shm, the scaling globals and every wl_output, once per process;
// false without wl_shm.
bool bind_globals(GdkDisplay* display);
// The current mode and transform of the output that GTK shows as `monitor`;
// false when unknown.
bool output_mode(GdkMonitor* monitor, int* width, int* height, int32_t* transform);

// Leaves the main loop with `result` (the first call counts).
void end_overlay_run(int result);
// The surface of that id; null once it is gone.
OverlaySurface* overlay_surface(int id);

// Frames: GTK's "draw" and the top-level window's tick; a buffer of the
// surface whose id is `data` came free.
gboolean on_overlay_draw(GtkWidget* widget, cairo_t* cr, gpointer surface);
gboolean on_overlay_tick(GtkWidget* widget, GdkFrameClock* clock, gpointer surface);
// A layer surface, which GTK never paints, draws its first frame once
// mapped at its configured size, and again when resized.
gboolean on_overlay_mapped(GtkWidget* widget, GdkEvent* event, gpointer surface);
void on_overlay_allocated(GtkWidget* widget, GdkRectangle* allocation, gpointer surface);
void on_overlay_buffer_released(void* data);
// Destroys the viewport and fractional-scale objects of a surface, before
// its wl_surface goes.
void drop_surface_extensions(OverlaySurface* s);

// Input: connects the handlers that end the run (or, in the top-level
// window, q and Escape), and hides the pointer over layer surfaces.
void listen_to_input(OverlaySurface* s);
