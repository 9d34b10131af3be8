// One step of any run: time, tenths, frame, count; and the restart.
#include "run/run_frame.h"

#include "plasma/plasma_motion.h"
#include "run/frame.h"

bool run_frame(PlasmaRun* run, int64_t now_ns)
{
    FrameClock* clock = &run->clock;
    bool full_screen = clock->pacing == TickPacing;
    run->fps_count = book_tenths(clock, run->fps_count, now_ns);
    // Every pending tick goes into one step of time (a quarter second's worth
    // at most) and at most one frame; ticks that arrive meanwhile stay
    // pending for the next pass.
    int ticks = full_screen ? run->control.frame_ticks.load() : 0;
    // The first frame, as prepared, needs no tick: it is shown at once.
    if (full_screen && ticks <= 0 && !clock->first_frame)
        return false;
    if (!clock->first_frame) {
        int most = most_ticks_per_step(run->display.tick_rate);
        int step_ticks = ticks < most ? ticks : most;
        advance_time(&run->plasma, &run->settings, time_step(clock->pacing, step_ticks, now_ns - clock->last_frame_ns, clock->preview_step),
                     run->display.tick_rate);
    }
    if (full_screen)
        run->control.frame_ticks -= ticks;
    // A frame as prepared is shown as soon as it is drawn.
    run->display.present_at_once = clock->first_frame;
    clock->first_frame = false;
    clock->last_frame_ns = now_ns;

    draw_frame(run);
    clock->fps.frames_this_tenth++;
    return true;
}

void restart_run(PlasmaRun* run, int64_t now_ns)
{
    const Settings* s = &run->settings;
    start_plasma_motion(&run->plasma, s);
    // The colour waves exist where the run's preparation made them.
    if (s->ImageSource == NoImage && s->PaletteSource == FunkyPalette)
        init_colour_waves(&run->plasma, s);
    reset_intensity(&run->plasma, s, run->display.tick_rate);
    FrameClock* clock = &run->clock;
    // A window's next frame shows the run as prepared, as at its start; a
    // full screen's, drawn at a tick, moves by the ticks that wake it.
    clock->first_frame = clock->pacing != TickPacing;
    clock->last_frame_ns = now_ns;
    if (clock->pacing == TickPacing)
        run->control.frame_ticks = 0;
}
