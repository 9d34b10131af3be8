// Runs drawn by the GPU into an X window: an EGL context and surface on the
// window, and a target per run (one over the whole window, or one per
// monitor of a cover), all shown by one eglSwapBuffers a frame.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "gpu/gpu_context.h"
#include "gpu/gpu_run_target.h"

struct GpuWindow {
    Display* x;  // the window's connection
    GpuContext context;
    std::vector<GpuRunTarget*> run_targets;
    int height;      // the window's, at the start
    bool whole;      // one run fills the window (and follows its size)
    std::string lost;  // why the frames can no longer be drawn or shown here
};

// The context on `window`. With `hardware_only`, a software driver is
// refused before the window is touched. Null with `why` set.
GpuWindow* open_gpu_window(Display* x, Window window, bool hardware_only, std::string* why);
// `run` (built) draws its frames here from now on, at x, y of the window;
// `whole`: it fills the window. False with `why` set: the shaders would not
// build, or its tables do not fit the driver's textures.
bool draw_run_in_gpu_window(GpuWindow* gpu, PlasmaRun* run, int x, int y, bool whole, std::string* why);
// Around the steps of the window's runs: black where no run draws, then the
// frames shown. False when the frames could not be drawn or shown (`lost`
// says why): the runs go back to the processor.
void begin_gpu_window_frame(GpuWindow* gpu);
bool present_gpu_window(GpuWindow* gpu);
// Before the window goes; the runs must have ended or moved back to memory.
void close_gpu_window(GpuWindow* gpu);
