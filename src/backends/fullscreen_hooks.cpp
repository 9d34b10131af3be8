/*
 * Turns the library's context-free callbacks into changes on the attached run control, which the
 * full-screen loop reads; with none attached, they change no run.
 */
#include "backends/fullscreen_hooks.h"

#include "fullscreen/tick_wake.h"

RunControl* fullscreen_control = nullptr;

void attach_fullscreen_control(RunControl* control)
{
    control->on_frame_tick = on_frame_tick;
    fullscreen_control = control;
}

void detach_fullscreen_control()
{
    fullscreen_control = nullptr;
}

void on_frame_tick()
{
    if (RunControl* c = fullscreen_control)
        c->frame_ticks.fetch_add(1);
    // Posted after the count goes up, so a woken loop finds the tick already pending.
    post_tick_wake();
}

void on_close_button()
{
    if (RunControl* c = fullscreen_control)
        c->quit_requested = true;
}

void on_switch_out()
{
    if (RunControl* c = fullscreen_control)
        c->display_active = false;
}
