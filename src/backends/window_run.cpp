// The window roles' run, top-down: wake up on an X event, a signal or the
// frame deadline; handle the events where they arrive; draw one frame
// straight into the window's image (or convert it there), on a cover one
// per monitor side by side; put it.
#include "backends/window_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/renderer_request.h"
#include "display/large_bitmap.h"
#include "run/frame_report.h"
#include "run/run_lifecycle.h"
#include "run/stage_times.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "x11/idle_monitor.h"
#include "x11/monitors.h"
#include "x11/window_frame.h"

namespace {

// Process-wide: the signal handler that sets it has no other way in.
volatile sig_atomic_t end_requested = 0;
const int64_t POWER_CHECK_PERIOD_NS = 1000000000;

bool open_window(TargetWindow* w, const WindowRunStart& start)
{
    switch (start.kind) {
    case ChildOfWindow:
        return open_child_window(w, start.window, start.width, start.height, start.name);
    case ApplicationWindow:
        return open_application_window(w, start.width, start.height, start.name);
    case ForeignWindow:
        return adopt_window(w, start.window);
    case CoverWindow:
        return open_cover_window(w, start.name);
    }
    return false;
}

// Where the plasmas go: a cover's monitors, else the whole window.
std::vector<ScreenArea> plasma_areas(const WindowRunStart& start)
{
    std::vector<ScreenArea> areas;
    if (start.kind == CoverWindow)
        areas = x_screen_monitors();
    if (areas.empty())
        areas.push_back(ScreenArea{0, 0, start.width, start.height});
    return areas;
}

// Each monitor's plasma modulates the desktop under it: the screen is read
// once, before the cover shows, and each run keeps its monitor's part.
void share_desktop_between_monitors(WindowRun* r)
{
    SourceImage whole;
    init_source_image(&whole);
    capture_desktop_now(&whole);
    for (WindowPlasma& p : r->plasmas) {
        SourceImage* source = &p.run->source;
        if (!copy_desktop_capture(source, &whole) || !source->kept_desktop)
            continue;
        BITMAP* screen_picture = source->kept_desktop;
        BITMAP* part = create_large_bitmap(bitmap_color_depth(screen_picture), p.width, p.height);
        if (part)
            blit(screen_picture, part, p.x, p.y, 0, 0, p.width, p.height);
        destroy_bitmap(screen_picture);
        // Without its part the run reads the screen itself, whole.
        source->kept_desktop = part;
    }
    forget_desktop_capture(&whole);
}

// Frames drawn in memory from now on: the window's image holds them (a
// cover's black where no monitor is).
void draw_frames_in_memory(WindowRun* r)
{
    if (!r->whole_window) {
        // The image is made once, large enough for all: a frame's rows may
        // point into it.
        int width = r->window.width, height = r->window.height;
        for (const WindowPlasma& p : r->plasmas) {
            width = std::max(width, p.x + p.width);
            height = std::max(height, p.y + p.height);
        }
        prepare_black_window_image(&r->window, width, height);
        for (const WindowPlasma& p : r->plasmas)
            draw_frame_into_window_image(&r->window, p.run->display.draw_target, p.x, p.y);
    } else if (r->window.width != r->plasmas[0].run->built_width ||
               r->window.height != r->plasmas[0].run->built_height) {
        // A foreign window may have changed size since it was measured.
        r->resize_pending = true;
    } else {
        draw_frame_into_window_image(&r->window, r->plasmas[0].run->display.draw_target);
    }
}

// The GPU given up mid-run: its runs go back to the processor, which
// draws the next frame.
void leave_gpu(WindowRun* r, std::string why)
{
    fprintf(stderr, "%s: %s; drawing on the processor from now on\n", program_invocation_short_name, why.c_str());
    for (const WindowPlasma& p : r->plasmas)
        draw_run_in_memory(p.run);
    close_gpu_window(r->gpu);
    r->gpu = nullptr;
    draw_frames_in_memory(r);
}

// Moves the window's plasmas onto the GPU where the request and the driver
// allow it; one line says which, and why not the GPU.
void choose_renderer(WindowRun* r)
{
    const RendererRequest request = renderer_request();
    if (request == RendererRequest::Processor)
        return;
    const bool forced = request == RendererRequest::Gpu;
    std::string why;
    for (const WindowPlasma& p : r->plasmas)
        if (why.empty())
            why = gpu_unsuited_run(p.run);
    if (why.empty())
        r->gpu = open_gpu_window(r->window.display, r->window.window, !forced, &why);
    for (const WindowPlasma& p : r->plasmas)
        if (r->gpu && !draw_run_in_gpu_window(r->gpu, p.run, p.x, p.y, r->whole_window, &why)) {
            for (const WindowPlasma& q : r->plasmas)
                draw_run_in_memory(q.run);
            close_gpu_window(r->gpu);
            r->gpu = nullptr;
        }
    if (r->gpu) {
        fprintf(stderr, "%s: drawing on the GPU (%s)\n", program_invocation_short_name,
                r->gpu->context.renderer.c_str());
    } else if (forced) {
        fprintf(stderr, "%s: GPU set-up failed (%s); drawing on the processor\n", program_invocation_short_name,
                why.c_str());
    } else {
        fprintf(stderr, "%s: drawing on the processor (%s)\n", program_invocation_short_name, why.c_str());
    }
}

}  // namespace

void end_window_run_soon()
{
    end_requested = 1;
}

WindowRunStartResult init_window_run(WindowRun* window_run, const WindowRunStart& start)
{
    WindowRun& r = *window_run;
    // end_requested is left alone: a signal that came while the run was
    // being prepared still ends it.
    r = WindowRun{};
    std::vector<ScreenArea> areas = plasma_areas(start);
    r.whole_window = areas.size() == 1 && areas[0] == ScreenArea{0, 0, start.width, start.height};
    for (const ScreenArea& a : areas) {
        r.plasmas.push_back(WindowPlasma{begin_run(start.settings, memory_target(), start.pacing, monotonic_ns()), a.x,
                                         a.y, a.width, a.height});
        keep_first_desktop_capture(&r.plasmas.back().run->source);
    }
    if (!r.whole_window && start.settings->ImageSource == Desktop)
        share_desktop_between_monitors(&r);
    for (const WindowPlasma& p : r.plasmas)
        if (reshape_run(p.run, p.width, p.height) == Reshaped::Failed) {
            r.failure = p.run->failure;
            return WindowRunStartResult::PlasmaFailed;
        }
    if (!open_window(&r.window, start))
        return WindowRunStartResult::WindowFailed;
    mark_stage("window opened");
    PlasmaRun* first = r.plasmas[0].run;
    choose_renderer(&r);
    if (r.gpu) {
        // Drawn on the window's surface: no image.
        if (r.window.width != first->built_width || r.window.height != first->built_height)
            r.resize_pending = true;
    } else {
        draw_frames_in_memory(&r);
    }
    r.visible = r.window.mapped || r.window.ours;
    // The preview's period is fixed: its monitor is not asked.
    double rate = start.pacing == PreviewPacing ? DEFAULT_REFRESH_RATE : window_refresh_rate(&r.window);
    r.period_ns = frame_period_ns(start.pacing, rate, frame_rate_limit(first->settings.FrameRate));
    r.next_frame_ns = monotonic_ns();
    for (const WindowPlasma& p : r.plasmas) {
        start_frame_clock(&p.run->clock, start.pacing, r.next_frame_ns);
        p.run->clock.preview_step = preview_ticks_per_period(r.period_ns);
        p.run->fps_count = 0;
    }
    start_frame_count();
    return WindowRunStartResult::Started;
}

void draw_window_run(WindowRun* window_run, int64_t now_ns)
{
    WindowRun& r = *window_run;
    // One frame however many periods went by; the next one stays on the
    // period's grid unless we fell behind by a whole period.
    r.next_frame_ns += r.period_ns;
    if (r.next_frame_ns <= now_ns)
        r.next_frame_ns = now_ns + r.period_ns;

    if (r.gpu) {
        begin_gpu_window_frame(r.gpu);
        for (const WindowPlasma& p : r.plasmas)
            step_run(p.run, now_ns);
        if (!present_gpu_window(r.gpu))
            leave_gpu(&r, r.gpu->lost);
        return;
    }
    for (const WindowPlasma& p : r.plasmas)
        step_run(p.run, now_ns);
    if (r.whole_window) {
        put_frame(&r.window, r.plasmas[0].run->display.draw_target);
    } else {
        for (const WindowPlasma& p : r.plasmas)
            place_frame(&r.window, p.run->display.draw_target, p.x, p.y);
        put_whole_window(&r.window);
    }
}

bool reshape_window_run(WindowRun* window_run, int width, int height)
{
    WindowRun& r = *window_run;
    r.resize_pending = false;
    // Only another client could resize a cover, and its monitors stay where
    // they are: so do their plasmas.
    if (!r.whole_window)
        return true;
    PlasmaRun* run = r.plasmas[0].run;
    Reshaped reshaped = reshape_run(run, width, height);
    if (reshaped == Reshaped::Failed) {
        r.failure = run->failure;
        return false;
    }
    r.plasmas[0].width = width;
    r.plasmas[0].height = height;
    if (reshaped == Reshaped::Rebuilt && r.gpu) {
        const std::string misfit = gpu_misfit_run(r.gpu->run_targets[0], run);
        if (!misfit.empty())
            leave_gpu(&r, misfit);
    } else if (reshaped == Reshaped::Rebuilt) {
        draw_frame_into_window_image(&r.window, run->display.draw_target);
    }
    return true;
}

void free_window_run(WindowRun* window_run)
{
    report_frames();
    // The frames may point into the window's image: they go first.
    for (const WindowPlasma& p : window_run->plasmas)
        end_run(p.run);
    window_run->plasmas.clear();
    // The surface before its window.
    close_gpu_window(window_run->gpu);
    window_run->gpu = nullptr;
    close_target_window(&window_run->window);
}

int run_window_loop(WindowRun* window_run)
{
    WindowRun& r = *window_run;
    int wake_fd = termination_wake_fd();
    for (;;) {
        WindowEvent event;
        while (next_window_event(&r.window, &event)) {
            switch (event.kind) {
            case WindowEnded:
                return 0;
            case WindowResized:
                r.resize_pending = true;  // followed outside any drawing, once the events are read
                break;
            case WindowShown:
                r.visible = true;
                r.next_frame_ns = monotonic_ns();
                break;
            case WindowHidden:
                r.visible = false;
                break;
            case ImageFree:
                break;
            }
        }
        if (end_requested)
            return 0;
        if (r.resize_pending && !reshape_window_run(&r, r.window.width, r.window.height)) {
            print_run_failure(r.failure);
            return 1;
        }

        int64_t now = monotonic_ns();
        // A cover draws nothing while DPMS has the monitor down; X sends no
        // word of it, so it is asked now and then.
        if (r.window.cover && now >= r.next_power_check_ns) {
            r.powered_down = monitor_powered_down(&r.window);
            r.next_power_check_ns = now + POWER_CHECK_PERIOD_NS;
        }
        bool drawing = r.visible && !r.powered_down;
        if (drawing && now >= r.next_frame_ns && window_image_free(&r.window)) {
            draw_window_run(&r, now);
            continue;
        }
        // Hidden: wake for events only. Otherwise until the next frame, or
        // until the server has let go of the image.
        int64_t timeout = r.powered_down ? r.next_power_check_ns - now : -1;
        if (drawing) {
            timeout = r.next_frame_ns - now;
            int64_t busy = window_image_wait_left(&r.window);
            if (busy > timeout)
                timeout = busy;
        }
        wait_for_window(&r.window, wake_fd, timeout);
    }
}
