// A Wayland run, top-down: the overlays ask for a frame of output N at its
// size; that output's own run is built again if the size changed, moved on
// by the real time since its last frame, and drawn.
#include "backends/wayland_run.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
};

struct WaylandRun {
    const Settings* settings;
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
    bool drawn = build_plasma(wayland, o, width, height) &&
                 point_rows_into(o->run->display.draw_target, width, height, pixels, stride);
    if (drawn)
        step_run(o->run, monotonic_ns());
    return drawn;
}

void free_output(void* context, int id)
{
    std::vector<OutputPlasma*>& outputs = static_cast<WaylandRun*>(context)->outputs;
    for (size_t i = 0; i < outputs.size(); i++) {
        OutputPlasma* o = outputs[i];
        if (o->id != id)
            continue;
        end_run(o->run);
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
    wayland.settings = settings;

    int result = 1;
    OverlayKind overlay = start.surfaces == WaylandSurfaces::Overlays ? covering_kind(program) : OverlayToplevel;
    switch (open_overlays(overlay, TOPLEVEL_WIDTH, TOPLEVEL_HEIGHT, OverlayHooks{&wayland, draw_output, free_output},
                          OVERLAY_NAMES)) {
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
    end_window_library(lowered);
    return result;
}
