#include "display/run_control.h"

#include <allegro.h>

RunControl run_control;

void on_frame_tick()
{
    run_control.frame_ticks.fetch_add(1);
}

void on_tenth_tick()
{
    run_control.tenth_ticks.fetch_add(1);
}

void on_close_button()
{
    run_control.quit_requested = true;
}

void on_switch_out()
{
    run_control.display_active = false;
}

bool should_stop()
{
    int dx = 0, dy = 0;
    get_mouse_mickeys(&dx, &dy);
    // Mouse buttons are deliberately ignored: a click alone does not end the show.
    if (keypressed() || dx != 0 || dy != 0 || !run_control.display_active ||
        run_control.quit_requested) {
        run_control.quit_requested = true;
        return true;
    }
    return false;
}

bool install_tick_timers(int rate)
{
    if (install_int_ex(on_frame_tick, BPS_TO_TIMER(rate)) != 0)
        return false;
    return install_int_ex(on_tenth_tick, BPS_TO_TIMER(10)) == 0;
}

void remove_tick_timers()
{
    remove_int(on_tenth_tick);
    remove_int(on_frame_tick);
}
