#include "display/run_control.h"

#include <allegro.h>

#include "fullscreen/allegro_background.h"
#include "fullscreen/tick_wake.h"

RunControl run_control;

void on_frame_tick()
{
    run_control.frame_ticks.fetch_add(1);
    post_tick_wake();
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
    // In a full-screen run no thread of the library handles input (see
    // allegro_background.h): keys, mouse, focus and the close button reach it here.
    run_allegro_background();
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

void wait_for_tick_or_input()
{
    if (run_control.frame_ticks == 0)
        sleep_until_tick_or_input();
}

bool install_tick_timers(int rate)
{
    // The frame tick wakes the main loop; without the wake-up it would never run.
    if (!open_tick_wake())
        return false;
    if (install_int_ex(on_frame_tick, BPS_TO_TIMER(rate)) != 0)
        return false;
    return install_int_ex(on_tenth_tick, BPS_TO_TIMER(10)) == 0;
}

void remove_tick_timers()
{
    remove_int(on_tenth_tick);
    remove_int(on_frame_tick);
    // No callback runs any more once remove_int has returned.
    close_tick_wake();
}
