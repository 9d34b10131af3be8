/*
 * Turns a wanted mode into a running full-screen display: mode, tick timers and a buffering scheme
 * that could be had. choose_and_set_mode tries the wanted mode and, for the image resolution only,
 * one more from the driver's list. Each attempt goes through try_mode, which sets the mode, works
 * out the tick rate, starts the timers and then makes the video pages, stepping down to a simpler
 * scheme when they fail. The outcome is left in the DisplayState, which the frame code reads
 * later.
 */
#include "fullscreen/display_setup.h"

#include "fullscreen/allegro_x11.h"
#include "fullscreen/mode_limits.h"
#include "fullscreen/tick_timers.h"
#include "settings/settings.h"

namespace {

enum ModeAttempt {
    ModeSet,
    ModeRefused,
    RunCannotStart,  // the mode is set but the run cannot be timed
};

// True when all `count` pages could be made; otherwise none is kept.
bool create_pages(DisplayState* display, int count)
{
    // The loop goes on after a failure, so every slot below `count` is written and destroy_pages
    // never meets a stale pointer.
    bool all = true;
    for (int i = 0; i < count; i++) {
        display->video_pages[i] = create_video_bitmap(SCREEN_W, SCREEN_H);
        all = all && display->video_pages[i];
    }
    // Drawing starts on page 1; with two pages, present_frame then alternates 1, 0, 1.
    display->current_page = 1;
    if (!all)
        destroy_pages(display, count);
    return all;
}

// A ModeRefused return comes before the display, the timers or `failure` are touched, so a second
// attempt starts from the same rendering type.
ModeAttempt try_mode(DisplayState* display, RunControl* control, int driver, int width, int height,
                     RunFailure* failure)
{
    if (!screen_size_is_possible(width, height) || change_gfx_mode(driver, width, height) != 0)
        return ModeRefused;

    if (display->effective_rendering_type == TripleBuffered && !(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) {
        enable_triple_buffer();
        if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
            display->effective_rendering_type = PageFlipped;
    }

    display->refresh_rate = get_refresh_rate();
    // A rate of 0 means the driver does not know it; 60 Hz is then assumed and marked as a guess.
    display->refresh_rate_guessed = display->refresh_rate == 0;
    if (display->refresh_rate_guessed)
        display->refresh_rate = 60;
    int limit = display->frame_rate_limit;
    // The limit can only lower the rate: at 75 Hz a limit of 50 gives 50, while 100 or 0 gives 75.
    display->tick_rate = limit > 0 && limit < display->refresh_rate ? limit : display->refresh_rate;

    if (!install_tick_timers(control, display->tick_rate)) {
        // The wake-up may already be open when the timer itself fails, so the removal runs here
        // too.
        remove_tick_timers(control);
        *failure = RunFailure{RunFailureKind::TimersNotStarted, "could not start the frame timers",
                              "ERROR! couldn't start the frame timers"};
        return RunCannotStart;
    }

    if (display->effective_rendering_type == TripleBuffered) {
        if (create_pages(display, 3))
            return ModeSet;
        display->effective_rendering_type = PageFlipped;
    }
    // Not an else: a failed triple buffer arrives here as PageFlipped and tries two pages. Double
    // buffering needs none; make_buffers allocates its buffer later.
    if (display->effective_rendering_type == PageFlipped) {
        if (create_pages(display, 2))
            return ModeSet;
        display->effective_rendering_type = DoubleBuffered;
    }
    return ModeSet;
}

// A mode as the stderr line names it, with the reason it was refused where
// one is known.
std::string refused_mode_text(ScreenMode m)
{
    std::string text = std::to_string(m.width) + " x " + std::to_string(m.height) + " at " +
                       std::to_string(m.depth) + " bits per pixel";
    // Tested before allegro_error, because for such a size the driver was never called and the
    // text there would belong to something else.
    if (!screen_size_is_possible(m.width, m.height))
        return text + " (no X screen can have that size)";
    if (allegro_error[0])
        return text + " (" + allegro_error + ")";
    return text;
}

bool attempt_succeeded(ModeAttempt a, bool* give_up)
{
    *give_up = a == RunCannotStart;
    return a == ModeSet;
}

}  // namespace

void destroy_pages(DisplayState* display, int count)
{
    for (int i = 0; i < count; i++) {
        if (display->video_pages[i])
            destroy_bitmap(display->video_pages[i]);
        // Nulling the slot makes a second call harmless.
        display->video_pages[i] = nullptr;
    }
}

std::string mode_text(ScreenMode m)
{
    return std::to_string(m.width) + " x " + std::to_string(m.height) + " @ " + std::to_string(m.depth) + "BPP";
}

bool choose_and_set_mode(DisplayState* display, RunControl* control, const Settings* settings, ScreenMode wanted,
                         int* w, int* h, int* d, RunFailure* failure)
{
    const Settings& s = *settings;
    bool give_up = false;
    ScreenMode m = wanted;

    // Allegro takes the depth of the next mode set from here, so this must precede each attempt.
    set_color_depth(m.depth);
    if (attempt_succeeded(try_mode(display, control, FULL_SCREEN_DRIVER, m.width, m.height, failure), &give_up)) {
        *w = m.width, *h = m.height, *d = m.depth;
        return true;
    }
    if (give_up)
        return false;
    // Taken now: the next attempt replaces the library's reason.
    std::string first_refusal = refused_mode_text(m);

    if (s.ImageResSource != ImageResolution) {
        *failure = RunFailure{RunFailureKind::ModeRefused, "could not set the full-screen mode " + first_refusal,
                              "ERROR! couldn't set the GFX mode we want - " + mode_text(m)};
        return false;
    }

    GFX_MODE_LIST* list = get_gfx_mode_list(FULL_SCREEN_DRIVER);
    m = search_mode_list(settings, list, m);
    if (list)
        destroy_gfx_mode_list(list);

    set_color_depth(m.depth);
    if (attempt_succeeded(try_mode(display, control, FULL_SCREEN_DRIVER, m.width, m.height, failure), &give_up)) {
        *w = m.width, *h = m.height, *d = m.depth;
        return true;
    }
    // After a timer failure try_mode has already filled `failure`, which must not be overwritten.
    if (!give_up)
        *failure = RunFailure{RunFailureKind::ModeRefused,
                              "could not set the full-screen mode " + first_refusal + ", nor " + refused_mode_text(m) +
                                  " from the driver's list",
                              "ERROR! couldn't set a GFX mode (including the requested " + mode_text(m) + ")"};
    return false;
}

