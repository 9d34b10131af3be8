// A Wayland run, top-down: the overlays ask for a frame of output N at its
// size; that output's own run is built again if the size changed, moved on
// by the real time since its last frame, and drawn.
#include "shell/wayland_run.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "dialog/live_settings.h"
#include "display/library_start.h"
#include "image/image_source.h"
#include "plasma/plasma_motion.h"
#include "shell/fps_ring.h"
#include "shell/frame.h"
#include "shell/frame_report.h"
#include "shell/run_setup.h"
#include "shell/screensaver_run.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "wayland/wayland_overlay.h"
#include "x11/window_frame.h"

namespace {

const int64_t NS_PER_SECOND = 1000000000LL;
// A pause longer than this (the output was off, the machine slept) moves
// the animation by this much only.
const int64_t LONGEST_STEP_NS = NS_PER_SECOND / 4;
// The --window size when there is no X display to measure.
const int TOPLEVEL_WIDTH = 1280, TOPLEVEL_HEIGHT = 720;
const OverlayNames OVERLAY_NAMES = {"lumivortex", "Lumivortex", "lumivortex-frame"};
const int64_t TENTH_NS = NS_PER_SECOND / 10;

struct OutputPlasma {
    int id;
    bool running;  // a plasma is built at width x height
    int width, height;
    bool first_frame;  // drawn as prepared, before any time has passed
    int64_t last_frame_ns;
    PlasmaRun* run;
    // Its own frames per second, for the statistics overlay.
    FpsRing fps;
    int64_t next_tenth_ns;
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
    reset_fps_ring(&o->fps);
    o->next_tenth_ns = monotonic_ns() + TENTH_NS;
    wayland_run.outputs.push_back(o);
    return o;
}

void build_plasma(OutputPlasma* o, int width, int height)
{
    if (o->running)
        end_run(o->run, false);
    o->run->source.stand_in_told = wayland_run.stand_in_told;
    o->running = start_run(o->run, false, width, height, 32);
    wayland_run.stand_in_told = o->run->source.stand_in_told;
    o->width = width;
    o->height = height;
    o->first_frame = true;
}

void advance_real_time(OutputPlasma* o, int64_t now_ns)
{
    int64_t elapsed = now_ns - o->last_frame_ns;
    if (elapsed < 0)
        elapsed = 0;
    if (elapsed > LONGEST_STEP_NS)
        elapsed = LONGEST_STEP_NS;
    advance_time(&o->run->plasma, &o->run->settings, (float)((double)elapsed / NS_PER_SECOND * TIME_UNITS_PER_SECOND),
                 o->run->display.refresh_rate);
}

void book_tenths(OutputPlasma* o, int64_t now_ns)
{
    for (int i = 0; now_ns >= o->next_tenth_ns; i++) {
        if (i == FPS_RING_SIZE) {
            o->next_tenth_ns = now_ns + TENTH_NS;  // a whole second away: the ring is empty
            break;
        }
        o->run->fps_count = book_tenth(&o->fps, o->run->fps_count);
        o->next_tenth_ns += TENTH_NS;
    }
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
    OutputPlasma* o = output_plasma(id);
    if (!o->running || o->width != width || o->height != height)
        build_plasma(o, width, height);
    bool drawn = o->running && point_rows_into(o->run->display.draw_target, width, height, pixels, stride);
    if (drawn) {
        int64_t now = monotonic_ns();
        if (!o->first_frame)
            advance_real_time(o, now);
        o->first_frame = false;
        o->last_frame_ns = now;
        book_tenths(o, now);
        draw_frame(o->run, WindowTarget);
        count_presented_frame();
        o->fps.frames_this_tenth++;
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
        if (o->running)
            end_run(o->run, false);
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

}  // namespace

int run_wayland(WaylandRunKind kind, bool open_ini, bool load_settings, bool show_fps, const char* program,
                bool in_process)
{
    if (!start_library(false, open_ini, load_settings ? &live_settings : nullptr)) {
        fprintf(stderr, "%s: Allegro did not start\n", program);
        return 1;
    }
    catch_termination_signals(on_termination);
    set_palette(default_palette);
    use_window_pixel_layout();
    if (show_fps)
        live_settings.DisplayStats = -1;
    bool lowered = live_settings.UseIdlePriorityClass != 0;
    if (lowered)
        lower_priority();
    wayland_run.stand_in_told = false;

    int result = 1;
    OverlayKind overlay = kind == WaylandOverlays ? OverlayOnEveryOutput : OverlayToplevel;
    switch (open_overlays(overlay, TOPLEVEL_WIDTH, TOPLEVEL_HEIGHT, OverlayHooks{draw_output, free_output},
                          OVERLAY_NAMES)) {
    case NoWaylandDisplay:
        fprintf(stderr, "%s: cannot connect to the Wayland compositor\n", program);
        break;
    case NoLayerShell:
        fprintf(stderr,
                "%s: this Wayland compositor has no layer-shell (GNOME has none), so nothing can cover its "
                "screens; try lumivortex-saver --window\n",
                program);
        break;
    case OverlaysOpen:
        start_frame_count();
        result = run_overlays();
        report_frames();
        if (result != 0)
            fprintf(stderr, "%s: could not prepare the plasma (is the image file there?)\n", program);
        break;
    }
    close_overlays(!in_process);
    free_all_outputs();
    if (lowered)
        restore_priority();
    release_termination_signals();
    allegro_exit();
    return result;
}
