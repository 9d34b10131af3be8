// The window roles' run, top-down: wake up on an X event, a signal or the
// frame deadline; handle the events where they arrive; draw one frame
// straight into the window's image (or convert it there); put it.
#include "shell/window_run.h"

#include <csignal>

#include "dialog/live_settings.h"
#include "run/run_frame.h"
#include "run/stage_times.h"
#include "shell/frame_report.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "x11/idle_monitor.h"
#include "x11/window_frame.h"

WindowRun window_run;

namespace {

volatile sig_atomic_t end_requested = 0;
const int64_t POWER_CHECK_PERIOD_NS = 1000000000;

bool open_window(const WindowRunStart& start)
{
    RunWindow* w = &window_run.window;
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

}  // namespace

void end_window_run_soon()
{
    end_requested = 1;
}

WindowRunStartResult init_window_run(const WindowRunStart& start)
{
    WindowRun& r = window_run;
    // end_requested is left alone: a signal that came while the run was
    // being prepared still ends it.
    r = WindowRun{};
    r.run = create_plasma_run(&live_settings);
    keep_first_desktop_capture(&r.run->source);
    if (!reshape_run(r.run, start.width, start.height))
        return PlasmaFailed;
    if (!open_window(start))
        return WindowFailed;
    mark_stage("window opened");
    // A foreign window may have changed size since it was measured.
    if (r.window.width != r.run->built_width || r.window.height != r.run->built_height)
        r.resize_pending = true;
    else
        draw_frame_into_window_image(&r.window, r.run->display.draw_target);
    r.visible = r.window.mapped || r.window.ours;
    // The preview's period is fixed: its monitor is not asked.
    double rate = start.pacing == PreviewPacing ? DEFAULT_REFRESH_RATE : window_refresh_rate(&r.window);
    r.period_ns = frame_period_ns(start.pacing, rate);
    r.next_frame_ns = monotonic_ns();
    start_frame_clock(&r.run->clock, start.pacing, r.next_frame_ns);
    r.run->fps_count = 0;
    start_frame_count();
    return WindowRunStarted;
}

void draw_window_run(int64_t now_ns)
{
    WindowRun& r = window_run;
    // One frame however many periods went by; the next one stays on the
    // period's grid unless we fell behind by a whole period.
    r.next_frame_ns += r.period_ns;
    if (r.next_frame_ns <= now_ns)
        r.next_frame_ns = now_ns + r.period_ns;

    if (take_restart_request())
        restart_run(r.run, now_ns);
    run_frame(r.run, now_ns);
    put_frame(&r.window, r.run->display.draw_target);
    count_presented_frame();
}

bool reshape_window_run(int width, int height)
{
    WindowRun& r = window_run;
    r.resize_pending = false;
    bool rebuilt = !r.run->built || width != r.run->built_width || height != r.run->built_height;
    if (!reshape_run(r.run, width, height))
        return false;
    if (rebuilt)
        draw_frame_into_window_image(&r.window, r.run->display.draw_target);
    return true;
}

void free_window_run()
{
    report_frames();
    // The frame may point into the window's image: it goes first.
    if (window_run.run)
        end_reshaped_run(window_run.run);
    free_plasma_run(window_run.run);
    window_run.run = nullptr;
    close_run_window(&window_run.window);
}

int run_window_loop()
{
    WindowRun& r = window_run;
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
        if (r.resize_pending && !reshape_window_run(r.window.width, r.window.height))
            return 1;

        int64_t now = monotonic_ns();
        // A cover draws nothing while DPMS has the monitor down; X sends no
        // word of it, so it is asked now and then.
        if (r.window.cover && now >= r.next_power_check_ns) {
            r.powered_down = monitor_powered_down(&r.window);
            r.next_power_check_ns = now + POWER_CHECK_PERIOD_NS;
        }
        bool drawing = r.visible && !r.powered_down;
        if (drawing && now >= r.next_frame_ns && window_image_free(&r.window)) {
            draw_window_run(now);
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
