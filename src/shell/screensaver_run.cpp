#include "shell/screensaver_run.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "dialog/live_settings.h"
#include "display/library_start.h"
#include "display/run_control.h"
#include "fullscreen/allegro_background.h"
#include "fullscreen/allegro_x11.h"
#include "fullscreen/tick_timers.h"
#include "run/run_frame.h"
#include "run/run_setup.h"
#include "run/stage_times.h"
#include "shell/entry.h"
#include "shell/frame_report.h"
#include "shell/fullscreen_hooks.h"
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

}  // namespace

int run_screensaver(bool library_started, bool open_ini, bool load_settings)
{
    bool lowered = false;
    bool started = false;

    // Our own library start only: the library must not be running yet.
    // Before any thread of the library's starts, so that each inherits the hold.
    SignalHold hold = hold_termination_signals();
    bool background_ours = !library_started && take_over_allegro_background();
    if (!library_started && !start_library(true, open_ini, load_settings ? &live_settings : nullptr)) {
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
    PlasmaRun* run = create_plasma_run(&live_settings);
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

        if (start_run(run, true, 0, 0, 0)) {
            start_frame_count();
            main_loop(run);
            report_frames();
            end_run(run, true);
            started = true;
        }
    }

    tear_down_input();
    if (lowered)
        restore_priority();
    release_termination_signals();
    if (!library_started)
        allegro_exit();
    detach_fullscreen_control();
    free_plasma_run(run);
    if (background_ours)
        give_back_allegro_background();
    stop_leaving_when_x_server_lost();
    return started ? 0 : -1;
}

void main_loop(PlasmaRun* run)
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
    if (!should_stop(&run->control) && run_frame(run, monotonic_ns()))
        count_presented_frame();
    while (!should_stop(&run->control)) {
        wait_for_tick_or_input(&run->control);
        if (run->control.frame_ticks > 0) {
            if (keyboard_needs_poll())
                poll_keyboard();
            if (mouse_needs_poll())
                poll_mouse();
        }
        if (take_restart_request())
            restart_run(run, monotonic_ns());
        // Every pending tick into one step of time and at most one frame; a
        // pass woken without a tick books the tenths only.
        if (run_frame(run, monotonic_ns()))
            count_presented_frame();
    }
}
