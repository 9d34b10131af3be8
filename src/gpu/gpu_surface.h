// One Wayland surface's run drawn by the GPU: a wl_egl_window on the
// surface at its pixel size, an EGL surface of the Wayland run's context
// (shared by all its surfaces) on it, and the run's GPU target, whose
// present is eglSwapBuffers: it attaches the frame and commits the surface.
#pragma once

#include <string>

#include "gpu/gpu_context.h"
#include "gpu/gpu_run_target.h"

struct wl_surface;

struct GpuSurface {
    GpuContext* context;  // the run's, which outlives the surface
    wl_surface* surface;
    wl_egl_window* window;
    EGLSurface egl_surface;
    int width, height;  // the window's, in pixels
    GpuRunTarget target;
    std::string swap_failure;  // why the last frame was not shown; empty when it was
};

// `run` (built at width x height, which are not 0) draws its frames on
// `surface` from now on. Null with `why` set: the run is drawn in memory
// still.
GpuSurface* open_gpu_surface(GpuContext* context, wl_surface* surface, int width, int height, PlasmaRun* run,
                             std::string* why);
// Before each frame: the surface current, at width x height (the buffer
// of the next swap takes the new size). False with `why` set.
bool begin_gpu_surface_frame(GpuSurface* gpu, int width, int height, std::string* why);
// Why the frames can no longer be drawn or shown here; empty while they can.
std::string gpu_surface_lost(const GpuSurface* gpu);
// The run must have ended or moved back to memory. Null is safe.
void close_gpu_surface(GpuSurface* gpu);
