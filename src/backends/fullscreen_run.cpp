// The full-screen run, top-down: the library started with its hooks taken
// over, the run begun for the full-screen target, a loop woken by the ticks
// and input, and everything undone in reverse.
#include "backends/fullscreen_run.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "backends/run_priority.h"
#include "backends/single_instance.h"
#include "display/library_start.h"
#include "display/run_control.h"
#include "fullscreen/allegro_background.h"
#include "fullscreen/allegro_x11.h"
#include "fullscreen/tick_timers.h"
#include "fullscreen/display_setup.h"
#include "fullscreen/fullscreen_target.h"
#include "run/run_lifecycle.h"
#include "run/stage_times.h"
#include "run/frame_report.h"
#include "backends/fullscreen_hooks.h"
#include "system/monotonic_clock.h"
#include "system/termination_signals.h"
#include "x11/x_server_loss.h"

namespace {

void tear_down_input()
{
    clear_keybuf();
    remove_mouse();
    remove_timer();
    remove_keyboard();
}

void fullscreen_loop(PlasmaRun* run);

}  // namespace

int run_fullscreen(const RunSettings& run_settings)
{
    bool lowered = false;
    bool started = false;

    // Our own library start only: the library must not be running yet.
    // Before any thread of the library's starts, so that each inherits the hold.
    SignalHold hold = hold_termination_signals();
    bool background_ours = take_over_allegro_background();
    Settings* load_into = run_settings.source == SettingsSource::IniFile ? run_settings.settings : nullptr;
    if (!start_library(true, true, load_into)) {
        // The library starts only on an X server, and says little of why.
        const char* display = getenv("DISPLAY");
        if (!display || !*display)
            fprintf(stderr, "lumivortex: no X display (DISPLAY is not set) and no Wayland compositor\n");
        else
            fprintf(stderr, "lumivortex: cannot open the X display %s%s%s\n", display, *allegro_error ? ": " : "",
                    allegro_error);
        end_signal_hold(hold);
        if (background_ours)
            give_back_allegro_background();
        return -1;
    }
    adapt_x11_driver();
    mark_stage("library start");
    // A lost server ends the run at once; the guard goes first, so the next
    // run on a new server may start.
    leave_when_x_server_lost("lumivortex: the X server went away\n", release_single_instance);
    FullScreenTarget target;
    if (run_settings.adjust)
        run_settings.adjust(run_settings.adjust_context, run_settings.settings);
    PlasmaRun* run = begin_run(run_settings.settings, init_fullscreen_target(&target), TickPacing, monotonic_ns());
    attach_fullscreen_control(&run->control);
    // After Allegro's own handlers, which would end the process by the signal.
    catch_termination_signals(on_close_button);
    end_signal_hold(hold);

    if (run->settings.UseIdlePriorityClass) {
        lower_priority();
        lowered = true;
    }

    if (install_keyboard_without_compose() == 0 && install_timer() == 0 && install_mouse() != -1) {
        mark_stage("input installed");
        run->control.quit_requested = false;
        set_close_button_callback(on_close_button);

        // On X11 this refuses every mode but the default and drops the switch
        // callbacks, so the callback is registered after it.
        set_display_switch_mode(SWITCH_BACKAMNESIA);
        run->control.display_active = true;
        set_display_switch_callback(SWITCH_OUT, on_switch_out);

        if (reshape_run(run, 0, 0) != Reshaped::Failed) {
            start_frame_count();
            fullscreen_loop(run);
            report_frames();
            unbuild_run(run);
            started = true;
        } else {
            show_failure_and_wait(&run->control, run->failure);
        }
    }

    tear_down_input();
    if (lowered)
        restore_priority();
    release_termination_signals();
    allegro_exit();
    detach_fullscreen_control();
    end_run(run);
    if (background_ours)
        give_back_allegro_background();
    stop_leaving_when_x_server_lost();
    return started ? 0 : -1;
}

namespace {

void fullscreen_loop(PlasmaRun* run)
{
    run->control.frame_ticks = 0;
    run->fps_count = 0;
    start_frame_clock(&run->clock, TickPacing, monotonic_ns());

    // Movement made while the run was being set up does not count. What the
    // server sent meanwhile is handled first, so that none of it is left over.
    run_allegro_background();
    int dx, dy;
    get_mouse_mickeys(&dx, &dy);

    // The prepared frame at once, not at the first tick, a period away.
    if (!should_stop(&run->control))
        step_run(run, monotonic_ns());
    while (!should_stop(&run->control)) {
        wait_for_tick_or_input(&run->control);
        if (run->control.frame_ticks > 0) {
            if (keyboard_needs_poll())
                poll_keyboard();
            if (mouse_needs_poll())
                poll_mouse();
        }
        // Every pending tick into one step of time and at most one frame; a
        // pass woken without a tick books the tenths only.
        step_run(run, monotonic_ns());
    }
}

}  // namespace
