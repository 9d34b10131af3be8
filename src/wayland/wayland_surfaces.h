// The Wayland overlay's surfaces and its one record, shared by its three
// files: the surfaces and their outputs (wayland_overlay.cpp), the frames
// (wayland_frames.cpp) and the input that ends the run (wayland_input.cpp).
// Used only inside this folder.
#pragma once

#include <gtk/gtk.h>
#include <vector>

#include "wayland/wayland_buffers.h"
#include "wayland/wayland_overlay.h"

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
    cairo_surface_t* image;   // the top-level window: its frame as cairo sees it
};

// The one record of the overlay run.
struct Overlays {
    OverlayHooks hooks;
    OverlayNames names;
    OverlayKind kind;
    int width, height;  // of the top-level window
    std::vector<OverlaySurface*> surfaces;
    int next_id;
    GMainLoop* loop;  // while the run goes on; not gtk_main, which waits for the compositor on leaving
    bool ended;
    int result;
    guint signal_watch;
    gulong added_handler, removed_handler;
    wl_shm* shm;
};

extern Overlays overlays;

// Leaves the main loop with `result` (the first call counts).
void end_overlay_run(int result);
// The surface of that id; null once it is gone.
OverlaySurface* overlay_surface(int id);

// Frames: GTK's "draw" and the top-level window's tick; a buffer of the
// surface whose id is `data` came free.
gboolean on_overlay_draw(GtkWidget* widget, cairo_t* cr, gpointer surface);
gboolean on_overlay_tick(GtkWidget* widget, GdkFrameClock* clock, gpointer);
void on_overlay_buffer_released(void* data);

// Input: connects the handlers that end the run (or, in the top-level
// window, q and Escape), and hides the pointer over layer surfaces.
void listen_to_input(OverlaySurface* s);
