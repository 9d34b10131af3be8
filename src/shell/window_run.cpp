// The window roles' run, top-down: wake up on an X event, a signal or the
// frame deadline; handle the events where they arrive; draw one frame
// straight into the window's image (or convert it there); put it.
#include "shell/window_run.h"

#include <csignal>

#include "dialog/live_settings.h"
#include "plasma/plasma_motion.h"
#include "shell/frame.h"
#include "shell/frame_report.h"
#include "shell/run_setup.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "x11/window_frame.h"

WindowRun window_run;

namespace {

const int64_t NS_PER_SECOND = 1000000000LL;
const int64_t PREVIEW_PERIOD_NS = 15 * 1000000LL;
// 15 ms of a 60 Hz tick, as the nearest float: each preview period moves
// the animation by this much, however late it comes.
const float PREVIEW_TICKS_PER_PERIOD = 1.111111f;
// A pause longer than this (the host stopped us, the machine slept, the
// window was hidden) moves the animation by this much only.
const int64_t LONGEST_STEP_NS = NS_PER_SECOND / 4;
// Monitors that report no rate, or a rate past belief, get this one.
const double DEFAULT_REFRESH_RATE = 60;
const double LOWEST_REFRESH_RATE = 20, HIGHEST_REFRESH_RATE = 500;
const int64_t TENTH_NS = NS_PER_SECOND / 10;

volatile sig_atomic_t end_requested = 0;

int64_t frame_period_ns(WindowPacing pacing, const RunWindow* w)
{
    if (pacing == PreviewPacing)
        return PREVIEW_PERIOD_NS;
    double rate = window_refresh_rate(w);
    if (rate < LOWEST_REFRESH_RATE || rate > HIGHEST_REFRESH_RATE)
        rate = DEFAULT_REFRESH_RATE;
    return (int64_t)(NS_PER_SECOND / rate);
}

bool start_plasma(int width, int height)
{
    WindowRun& r = window_run;
    r.running = start_run(r.run, false, width > 0 ? width : 1, height > 0 ? height : 1, 32);
    r.built_width = width;
    r.built_height = height;
    return r.running;
}

void end_plasma()
{
    if (window_run.running)
        end_run(window_run.run, false);
    window_run.running = false;
}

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
    }
    return false;
}

// Frames of the last second, in tenths, for the statistics overlay.
void book_tenths(int64_t now_ns)
{
    WindowRun& r = window_run;
    for (int i = 0; now_ns >= r.next_tenth_ns; i++) {
        if (i == FPS_RING_SIZE) {
            r.next_tenth_ns = now_ns + TENTH_NS;  // a whole second away: the ring is empty
            break;
        }
        r.run->fps_count = book_tenth(&r.fps, r.run->fps_count);
        r.next_tenth_ns += TENTH_NS;
    }
}

void advance_by_pacing(int64_t now_ns)
{
    WindowRun& r = window_run;
    if (r.pacing == PreviewPacing) {
        advance_time(&r.run->plasma, &r.run->settings, PREVIEW_TICKS_PER_PERIOD, r.run->display.refresh_rate);
        return;
    }
    // Real time, in ticks of 1/60 s, so the motion has full-screen speed.
    int64_t elapsed = now_ns - r.last_frame_ns;
    if (elapsed < 0)
        elapsed = 0;
    if (elapsed > LONGEST_STEP_NS)
        elapsed = LONGEST_STEP_NS;
    advance_time(&r.run->plasma, &r.run->settings, (float)((double)elapsed / NS_PER_SECOND * TIME_UNITS_PER_SECOND),
                 r.run->display.refresh_rate);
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
    r.pacing = start.pacing;
    r.run = create_plasma_run(&live_settings);
    keep_first_desktop_capture(&r.run->source);
    if (!start_plasma(start.width, start.height))
        return PlasmaFailed;
    if (!open_window(start))
        return WindowFailed;
    // A foreign window may have changed size since it was measured.
    if (r.window.width != r.built_width || r.window.height != r.built_height)
        r.resize_pending = true;
    else
        draw_frame_into_window_image(&r.window, r.run->display.draw_target);
    r.visible = r.window.mapped || r.window.ours;
    r.first_frame = true;
    r.period_ns = frame_period_ns(r.pacing, &r.window);
    r.next_frame_ns = r.last_frame_ns = monotonic_ns();
    reset_fps_ring(&r.fps);
    r.run->fps_count = 0;
    start_frame_count();
    r.next_tenth_ns = r.next_frame_ns + TENTH_NS;
    return WindowRunStarted;
}

void draw_window_run(int64_t now_ns)
{
    WindowRun& r = window_run;
    if (!r.first_frame)
        advance_by_pacing(now_ns);
    r.first_frame = false;
    r.last_frame_ns = now_ns;
    // One frame however many periods went by; the next one stays on the
    // period's grid unless we fell behind by a whole period.
    r.next_frame_ns += r.period_ns;
    if (r.next_frame_ns <= now_ns)
        r.next_frame_ns = now_ns + r.period_ns;

    draw_frame(r.run, WindowTarget);
    put_frame(&r.window, r.run->display.draw_target);
    r.fps.frames_this_tenth++;
    count_presented_frame();
}

bool reshape_window_run(int width, int height)
{
    WindowRun& r = window_run;
    r.resize_pending = false;
    if (r.running && width == r.built_width && height == r.built_height)
        return true;
    end_plasma();
    if (!start_plasma(width, height))
        return false;
    draw_frame_into_window_image(&r.window, r.run->display.draw_target);
    return true;
}

void free_window_run()
{
    report_frames();
    // The frame may point into the window's image: it goes first.
    end_plasma();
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
        book_tenths(now);
        if (r.visible && now >= r.next_frame_ns && window_image_free(&r.window)) {
            draw_window_run(now);
            continue;
        }
        // Hidden: wake for events only. Otherwise until the next frame, or
        // until the server has let go of the image.
        int64_t timeout = -1;
        if (r.visible) {
            timeout = r.next_frame_ns - now;
            int64_t busy = window_image_wait_left(&r.window);
            if (busy > timeout)
                timeout = busy;
        }
        wait_for_window(&r.window, wake_fd, timeout);
    }
}
