// The full-screen run's tick timers and its input test.
#include "fullscreen/tick_timers.h"

#include <allegro.h>

#include "fullscreen/allegro_background.h"
#include "fullscreen/tick_wake.h"

namespace {

bool input_stops(void* control)
{
    return should_stop(static_cast<RunControl*>(control));
}

}  // namespace

bool should_stop(RunControl* control)
{
    // In a full-screen run no thread of the library handles input (see
    // allegro_background.h): keys, mouse, focus and the close button reach it here.
    run_allegro_background();
    int dx = 0, dy = 0;
    get_mouse_mickeys(&dx, &dy);
    // Mouse buttons are deliberately ignored: a click alone does not end the show.
    if (keypressed() || dx != 0 || dy != 0 || !control->display_active || control->quit_requested) {
        control->quit_requested = true;
        return true;
    }
    return false;
}

void wait_for_tick_or_input(const RunControl* control)
{
    if (control->frame_ticks == 0)
        sleep_until_tick_or_input();
}

bool install_tick_timers(RunControl* control, int rate)
{
    // The frame tick wakes the main loop; without the wake-up it would never run.
    if (!open_tick_wake() || !control->on_frame_tick)
        return false;
    return install_int_ex(control->on_frame_tick, BPS_TO_TIMER(rate)) == 0;
}

void remove_tick_timers(RunControl* control)
{
    if (control->on_frame_tick)
        remove_int(control->on_frame_tick);
    // No callback runs any more once remove_int has returned.
    close_tick_wake();
}

CancelTest stop_on_input(RunControl* control)
{
    return CancelTest{input_stops, control};
}
