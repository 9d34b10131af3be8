// The target of the window, output and preview runs: a 32-bpp bitmap of the
// asked size on huge pages, timed by the clock, drawn and left for the
// backend to put.
#include <allegro.h>

#include "display/hardware_palette.h"
#include "display/large_bitmap.h"
#include "run/plasma_run.h"
#include "run/run_target.h"

namespace {

void plan(void*, PlasmaRun*, TargetMode*, bool* work_beside)
{
    *work_beside = false;
}

bool open(void*, PlasmaRun* run, TargetMode*)
{
    DisplayState& display = run->display;
    display.refresh_rate = 60;
    display.refresh_rate_guessed = true;
    // Windows move time by the clock, in ticks of 1/60 s.
    display.tick_rate = 60;
    display.effective_rendering_type = DoubleBuffered;
    return true;
}

bool make_buffers(void*, PlasmaRun* run, const TargetMode& mode, bool covered)
{
    BITMAP* target = create_large_bitmap(mode.depth, mode.width, mode.height);
    if (!target) {
        run->failure = preparation_failure();
        return false;
    }
    // A plasma that covers the bitmap draws every pixel of the first frame:
    // black only where it leaves some uncovered. Left untouched, its fresh
    // pages cost nothing when its rows are lent to the window's image.
    if (!covered)
        clear_to_color(target, makecol_depth(mode.depth, 0, 0, 0));
    run->display.draw_target = target;
    return true;
}

void close(void*, PlasmaRun* run)
{
    if (run->display.draw_target)
        destroy_bitmap(run->display.draw_target);
    run->display.draw_target = nullptr;
}

// A window has no input of the library's: only its own close request stops it.
CancelTest cancel(void*, PlasmaRun* run)
{
    return stop_on_request(&run->control);
}

// A frame of 8 bpp is seen through the library's palette, which follows the table.
void present_frame(void*, PlasmaRun* run)
{
    BITMAP* drawn = run->display.draw_target;
    if (drawn && bitmap_color_depth(drawn) == 8 && run->colours.palette_dirty)
        send_palette(&run->colours);
}

const RunTarget MEMORY_TARGET = {nullptr, nullptr, plan, open, nullptr, make_buffers, close, cancel, nullptr,
                                 present_frame, nullptr};

}  // namespace

const RunTarget* memory_target()
{
    return &MEMORY_TARGET;
}
