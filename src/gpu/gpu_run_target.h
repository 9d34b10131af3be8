// A run drawn by the GPU, whatever surface the context draws on (an X
// window, a Wayland surface): the shaders and textures in the current
// context, the frame's parameters taken from the run as draw_frame leaves
// it, the tables uploaded once per build. The run is prepared in memory as
// ever (the memory target's buffers); only its frames are drawn here.
#pragma once

#include <string>

#include "gpu/plasma_shaders.h"
#include "run/plasma_run.h"
#include "run/run_target.h"

struct GpuRunTarget {
    PlasmaShaders shaders;
    int max_texture_size;
    RunTarget target;  // its context is this record
    bool stale;        // the run was built again: its tables go up before its next frame
    // Shows the frame drawn (eglSwapBuffers); false when the context is
    // lost. Null where the surface's owner presents several runs at once.
    bool (*present)(void* context);
    void* present_context;
    // Where the frame goes in the surface, from its top left; the surface's
    // height (0: the frame's) turns it into GL's rows, counted from the bottom.
    int x, y, surface_height;
    // Set when a frame could not be drawn or shown: the owner moves the run
    // back to the processor.
    std::string lost;
    BITMAP* overlay_text;  // the statistics' text, drawn by the processor; null until needed
};

// Why a run is not drawn on the GPU at all, before any context is made:
// empty when it can be.
std::string gpu_unsuited_run(const PlasmaRun* run);
// Why the run as built now cannot go up to the GPU (its tables or image
// beyond the driver's textures): empty when it can.
std::string gpu_misfit_run(const GpuRunTarget* gpu, const PlasmaRun* run);

// The shaders, in the current context. False with `error` set.
bool init_gpu_run_target(GpuRunTarget* gpu, int max_texture_size, std::string* error);
// From now on `run` (built, and drawn at the surface's size) renders its
// frames here and presents them through `present`.
void draw_run_on_gpu(GpuRunTarget* gpu, PlasmaRun* run);
// Back to the processor: the run's frames go into its draw target again.
void draw_run_in_memory(PlasmaRun* run);
// In the current context; the run must have ended or moved to another target.
void free_gpu_run_target(GpuRunTarget* gpu);
