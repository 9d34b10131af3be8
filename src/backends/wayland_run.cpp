// A Wayland run, top-down: the overlays ask for a frame of output N at its
// size; that output's own run is built again if the size changed, moved on
// by the real time since its last frame, and drawn: by the GPU on the
// output's surface where LUMIVORTEX_RENDERER and the driver allow it, else
// into a shared-memory buffer.
#include "backends/wayland_run.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backends/renderer_request.h"
#include "gpu/gpu_surface.h"
#include "image/image_source.h"
#include "run/run_lifecycle.h"
#include "run/frame_report.h"
#include "backends/window_library.h"
#include "system/lent_rows.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "wayland/wayland_overlay.h"
#include "x11/window_frame.h"

namespace {

// The --window size when there is no X display to measure.
const int TOPLEVEL_WIDTH = 1280, TOPLEVEL_HEIGHT = 720;
const OverlayNames OVERLAY_NAMES = {"lumivortex", "Lumivortex", "lumivortex-frame"};

struct OutputPlasma {
    int id;
    PlasmaRun* run;  // paced by real time, with its own frames per second
    GpuSurface* gpu;   // its frames on the GPU; null when in memory
    bool on_processor;  // the GPU given up for this output
};

struct WaylandRun {
    const char* program;
    const Settings* settings;
    GpuContext* gpu;  // the EGL context on GTK's connection, shared by the outputs; null: none is drawn on the GPU
    std::vector<OutputPlasma*> outputs;
    // The line saying what stands in for the desktop, which cannot be read
    // here, is printed once for all the outputs.
    bool stand_in_told;
    RunFailure failure;  // of the plasma that could not be built
};

OutputPlasma* output_plasma(WaylandRun* wayland, int id)
{
    for (OutputPlasma* o : wayland->outputs)
        if (o->id == id)
            return o;
    OutputPlasma* o = new OutputPlasma{};
    o->id = id;
    o->run = begin_run(wayland->settings, memory_target(), RealTimePacing, monotonic_ns());
    // No capture protocol here: the Desktop source is the wallpaper, else
    // the built-in pattern.
    treat_desktop_as_unreadable(&o->run->source);
    wayland->outputs.push_back(o);
    return o;
}

bool build_plasma(WaylandRun* wayland, OutputPlasma* o, int width, int height)
{
    o->run->source.stand_in_told = wayland->stand_in_told;
    Reshaped reshaped = reshape_run(o->run, width, height);
    // An output's new plasma shows as prepared; a window's moves on by the
    // time since its last frame, as before the rebuild.
    if (reshaped == Reshaped::Rebuilt)
        o->run->clock.first_frame = true;
    if (reshaped == Reshaped::Failed)
        wayland->failure = o->run->failure;
    wayland->stand_in_told = o->run->source.stand_in_told;
    return reshaped != Reshaped::Failed;
}

// The frame's rows become the buffer's, so the frame is drawn where the
// compositor reads it. Rows the plasma leaves alone (the borders of a square
// or of an image) stay black: a new buffer is all zeros.
bool point_rows_into(BITMAP* frame, int width, int height, uint32_t* pixels, int stride)
{
    if (!frame || frame->w != width || frame->h != height || bitmap_color_depth(frame) != 32)
        return false;
    lend_rows(frame->line, height, (size_t)width * 4, reinterpret_cast<unsigned char*>(pixels), stride, false);
    return true;
}

bool draw_output(void* context, int id, int width, int height, uint32_t* pixels, int stride)
{
    WaylandRun* wayland = static_cast<WaylandRun*>(context);
    OutputPlasma* o = output_plasma(wayland, id);
    // Built on its own target: the GPU's marks its tables to go up again.
    const RunTarget* target = o->run->target;
    bool drawn = build_plasma(wayland, o, width, height) &&
                 point_rows_into(o->run->display.draw_target, width, height, pixels, stride);
    // GTK's picture of a full-screen window, on the GPU too: drawn in memory.
    draw_run_in_memory(o->run);
    if (drawn)
        step_run(o->run, monotonic_ns());
    o->run->target = target;
    return drawn;
}

// The output's frames go into shared memory from now on.
void leave_gpu(WaylandRun* wayland, OutputPlasma* o, const std::string& why)
{
    fprintf(stderr, "%s: %s; drawing on the processor from now on\n", wayland->program, why.c_str());
    draw_run_in_memory(o->run);
    close_gpu_surface(o->gpu);
    o->gpu = nullptr;
    o->on_processor = true;
}

bool presents_output(void* context, int id)
{
    WaylandRun* wayland = static_cast<WaylandRun*>(context);
    return wayland->gpu && !output_plasma(wayland, id)->on_processor;
}

SelfPresented present_output(void* context, int id, wl_surface* surface, int width, int height)
{
    WaylandRun* wayland = static_cast<WaylandRun*>(context);
    OutputPlasma* o = output_plasma(wayland, id);
    // GTK made the window's surface anew: the GPU's goes with the old one.
    if (o->gpu && o->gpu->surface != surface) {
        draw_run_in_memory(o->run);
        close_gpu_surface(o->gpu);
        o->gpu = nullptr;
    }
    if (!build_plasma(wayland, o, width, height))
        return SelfPresented::Failed;
    std::string why;
    if (!o->gpu) {
        o->gpu = open_gpu_surface(wayland->gpu, surface, width, height, o->run, &why);
    } else if (o->gpu->target.stale) {
        why = gpu_misfit_run(&o->gpu->target, o->run);  // built again, perhaps larger
    }
    if (o->gpu && why.empty())
        begin_gpu_surface_frame(o->gpu, width, height, &why);
    if (why.empty()) {
        step_run(o->run, monotonic_ns());
        why = gpu_surface_lost(o->gpu);
        if (why.empty())
            return SelfPresented::Presented;
    }
    leave_gpu(wayland, o, why);
    return SelfPresented::InBuffer;
}

void free_output(void* context, int id)
{
    std::vector<OutputPlasma*>& outputs = static_cast<WaylandRun*>(context)->outputs;
    for (size_t i = 0; i < outputs.size(); i++) {
        OutputPlasma* o = outputs[i];
        if (o->id != id)
            continue;
        end_run(o->run);
        close_gpu_surface(o->gpu);
        delete o;
        outputs.erase(outputs.begin() + (long)i);
        return;
    }
}

void free_all_outputs(WaylandRun* wayland)
{
    while (!wayland->outputs.empty())
        free_output(wayland, wayland->outputs.back()->id);
}

// The wake-up pipe is what ends the run; nothing more to note here.
void on_termination() {}

// LUMIVORTEX_WAYLAND_SURFACES=toplevel asks for full-screen windows even
// where layer-shell is offered, to tell a fault of one kind of surface from
// the other's.
const char SURFACES_VARIABLE[] = "LUMIVORTEX_WAYLAND_SURFACES";

OverlayKind covering_kind(const char* program)
{
    const char* asked = getenv(SURFACES_VARIABLE);
    if (!asked || !*asked || strcmp(asked, "layer") == 0)
        return OverlayOnEveryOutput;
    if (strcmp(asked, "toplevel") == 0)
        return FullScreenWindows;
    fprintf(stderr, "%s: %s is \"layer\" or \"toplevel\", not \"%s\"; using layer surfaces where offered\n", program,
            SURFACES_VARIABLE, asked);
    return OverlayOnEveryOutput;
}

void close_renderer(WaylandRun* wayland)
{
    if (!wayland->gpu)
        return;
    close_gpu_context(wayland->gpu);
    delete wayland->gpu;
    wayland->gpu = nullptr;
}

// Opens the run's EGL context on GTK's connection where LUMIVORTEX_RENDERER
// and the driver allow it; one line says which renderer, and why not the
// GPU. A window of our own is GTK's to paint, on its frame clock.
void choose_renderer(WaylandRun* wayland, OverlayKind overlay)
{
    const char* program = wayland->program;
    const RendererRequest request = renderer_request();
    if (request == RendererRequest::Processor)
        return;
    const bool forced = request == RendererRequest::Gpu;
    std::string why = "GTK paints the window";
    if (overlay != OverlayToplevel && !forced && no_hardware_device(&why)) {
        // No display opened: nothing to close.
    } else if (overlay != OverlayToplevel) {
        wayland->gpu = new GpuContext{};
        if (open_gpu_context_wayland(overlay_display(), wayland->gpu, &why)) {
            if (forced || !wayland->gpu->software) {
                fprintf(stderr, "%s: drawing on the GPU (%s)\n", program, wayland->gpu->renderer.c_str());
                return;
            }
            why = "software driver: " + wayland->gpu->software_reason;
        }
        close_renderer(wayland);
    }
    if (forced)
        fprintf(stderr, "%s: GPU set-up failed (%s); drawing on the processor\n", program, why.c_str());
    else
        fprintf(stderr, "%s: drawing on the processor (%s)\n", program, why.c_str());
}

}  // namespace

int run_wayland(const WaylandStart& start)
{
    const char* program = start.program;
    if (!start_window_library(start.settings, on_termination)) {
        fprintf(stderr, "%s: Allegro did not start\n", program);
        return 1;
    }
    const Settings* settings = start.settings.settings;
    bool lowered = lower_priority_if_asked(settings);
    WaylandRun wayland{};
    wayland.program = program;
    wayland.settings = settings;

    int result = 1;
    OverlayKind overlay = start.surfaces == WaylandSurfaces::Overlays ? covering_kind(program) : OverlayToplevel;
    const OverlayHooks hooks{&wayland, draw_output, free_output, presents_output, present_output};
    switch (open_overlays(overlay, TOPLEVEL_WIDTH, TOPLEVEL_HEIGHT, hooks, OVERLAY_NAMES)) {
    case NoWaylandDisplay:
        fprintf(stderr, "%s: cannot connect to the Wayland compositor\n", program);
        break;
    case NoFullScreenSurfaces:
        fprintf(stderr,
                "%s: this Wayland compositor offers neither layer-shell nor full-screen windows, so nothing can "
                "cover its screens; try lumivortex-saver --window\n",
                program);
        break;
    case FullScreenWindowsOpen:
        fprintf(stderr,
                "%s: this Wayland compositor has no layer-shell, so each output gets a full-screen window "
                "instead\n",
                program);
        [[fallthrough]];
    case OverlaysOpen:
        choose_renderer(&wayland, overlay);
        limit_overlay_frame_rate(frame_rate_limit(settings->FrameRate));
        start_frame_count();
        result = run_overlays();
        report_frames();
        if (result != 0)
            print_run_failure(wayland.failure.kind != RunFailureKind::NoFailure ? wayland.failure : preparation_failure());
        break;
    }
    close_overlays(!start.in_process);
    free_all_outputs(&wayland);
    close_renderer(&wayland);
    end_window_library(lowered);
    return result;
}
