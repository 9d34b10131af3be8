// A Wayland run, top-down: the overlays ask for a frame of output N at its
// size; that output's own run is built again if the size changed, moved on
// by the real time since its last frame, and drawn.
#include "shell/wayland_run.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialog/live_settings.h"
#include "image/image_source.h"
#include "run/run_frame.h"
#include "shell/frame_report.h"
#include "shell/saver_options.h"
#include "shell/window_library.h"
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
    std::vector<OutputPlasma*> outputs;
    // The line saying what stands in for the desktop, which cannot be read
    // here, is printed once for all the outputs.
    bool stand_in_told;
};

// The outputs' runs, reached from the overlays' context-free hooks; one
// Wayland run per process.
WaylandRun wayland_run;

OutputPlasma* output_plasma(int id)
{
    for (OutputPlasma* o : wayland_run.outputs)
        if (o->id == id)
            return o;
    OutputPlasma* o = new OutputPlasma{};
    o->id = id;
    o->run = create_plasma_run(&live_settings);
    // No capture protocol here: the Desktop source is the wallpaper, else
    // the built-in pattern.
    treat_desktop_as_unreadable(&o->run->source);
    start_frame_clock(&o->run->clock, RealTimePacing, monotonic_ns());
    wayland_run.outputs.push_back(o);
    return o;
}

bool build_plasma(OutputPlasma* o, int width, int height)
{
    o->run->source.stand_in_told = wayland_run.stand_in_told;
    bool rebuilt = !o->run->built || width != o->run->built_width || height != o->run->built_height;
    bool built = reshape_run(o->run, width, height);
    // An output's new plasma shows as prepared; a window's moves on by the
    // time since its last frame, as before the rebuild.
    if (rebuilt)
        o->run->clock.first_frame = true;
    wayland_run.stand_in_told = o->run->source.stand_in_told;
    return built;
}

// The frame's rows become the buffer's, so the frame is drawn where the
// compositor reads it. Rows the plasma leaves alone (the borders of a square
// or of an image) stay black: a new buffer is all zeros.
bool point_rows_into(BITMAP* frame, int width, int height, uint32_t* pixels, int stride)
{
    if (!frame || frame->w != width || frame->h != height || bitmap_color_depth(frame) != 32)
        return false;
    unsigned char* row = reinterpret_cast<unsigned char*>(pixels);
    for (int y = 0; y < height; y++, row += stride)
        frame->line[y] = row;
    return true;
}

bool draw_output(int id, int width, int height, uint32_t* pixels, int stride)
{
    // A restart asked for by the host starts every output's animation again.
    if (take_restart_request())
        for (OutputPlasma* each : wayland_run.outputs)
            restart_run(each->run, monotonic_ns());
    OutputPlasma* o = output_plasma(id);
    bool drawn = build_plasma(o, width, height) &&
                 point_rows_into(o->run->display.draw_target, width, height, pixels, stride);
    if (drawn) {
        run_frame(o->run, monotonic_ns());
        count_presented_frame();
    }
    return drawn;
}

void free_output(int id)
{
    std::vector<OutputPlasma*>& outputs = wayland_run.outputs;
    for (size_t i = 0; i < outputs.size(); i++) {
        OutputPlasma* o = outputs[i];
        if (o->id != id)
            continue;
        end_reshaped_run(o->run);
        free_plasma_run(o->run);
        delete o;
        outputs.erase(outputs.begin() + (long)i);
        return;
    }
}

void free_all_outputs()
{
    while (!wayland_run.outputs.empty())
        free_output(wayland_run.outputs.back()->id);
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

int run_wayland(WaylandRunKind kind, bool open_ini, bool load_settings, const SaverOptions* overrides, const char* program,
                bool in_process)
{
    if (!start_window_library(open_ini, load_settings, on_termination)) {
        fprintf(stderr, "%s: Allegro did not start\n", program);
        return 1;
    }
    if (overrides)
        apply_saver_overrides(*overrides, &live_settings);
    bool lowered = lower_priority_if_asked();
    wayland_run.stand_in_told = false;

    int result = 1;
    OverlayKind overlay = kind == WaylandOverlays ? covering_kind(program) : OverlayToplevel;
    switch (open_overlays(overlay, TOPLEVEL_WIDTH, TOPLEVEL_HEIGHT, OverlayHooks{draw_output, free_output},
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
        limit_overlay_frame_rate(frame_rate_limit(live_settings.FrameRate));
        start_frame_count();
        result = run_overlays();
        report_frames();
        if (result != 0)
            fprintf(stderr, "%s: could not prepare the plasma (is the image file there?)\n", program);
        break;
    }
    close_overlays(!in_process);
    free_all_outputs();
    end_window_library(lowered);
    return result;
}
