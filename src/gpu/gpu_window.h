// A run drawn by the GPU into an X window: the context on the window, the
// shaders, and the run's target, which is the memory target's (the run is
// prepared in memory as ever) but renders each frame with the shaders and
// presents it with eglSwapBuffers.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "gpu/gpu_context.h"
#include "gpu/plasma_shaders.h"
#include "run/plasma_run.h"
#include "run/run_target.h"

struct GpuWindow {
    GpuContext context;
    PlasmaShaders shaders;
    RunTarget target;  // its context is this record
    bool stale;        // the run was built again: its tables go up before its next frame
};

// Why a run is not drawn on the GPU, before any context is made: empty when
// it can be.
std::string gpu_unsuited_run(const PlasmaRun* run);

// The context on `window` and the shaders. With `hardware_only`, a software
// driver is refused before the window is touched. Null with `why` set.
GpuWindow* open_gpu_window(Display* x, Window window, bool hardware_only, std::string* why);
// From now on `run` (built, and drawn in this window) renders its frames here.
void draw_run_on_gpu(GpuWindow* gpu, PlasmaRun* run);
// Before the window goes; the run must have ended or moved to another target.
void close_gpu_window(GpuWindow* gpu);
