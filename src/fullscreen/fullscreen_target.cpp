// The full-screen run's target: the mode the source asks for, set with its
// buffering scheme; the image, a wait line and black shown while the run is
// prepared; frames presented through the scheme.
#include "fullscreen/fullscreen_target.h"

#include <allegro.h>

#include "display/large_bitmap.h"
#include "display/mode_choice.h"
#include "fullscreen/display_setup.h"
#include "fullscreen/frame_present.h"
#include "fullscreen/mode_limits.h"
#include "fullscreen/screen_alias.h"
#include "fullscreen/tick_timers.h"
#include "plasma/centring.h"
#include "run/plasma_run.h"

namespace {

FullScreenTarget* record(void* context)
{
    return static_cast<FullScreenTarget*>(context);
}

void begin(void* context, PlasmaRun* run)
{
    run->display.effective_rendering_type = run->settings.RenderingType;
    run->display.screen_mode = true;
    // Captured in the layout the mode set will most likely bring, the
    // picture is copied by rows, needs no rewriting after the mode set, and
    // can be converted beside it.
    record(context)->library_layout = expect_screen_pixel_layout();
}

void plan(void*, PlasmaRun* run, TargetMode* mode, bool* work_beside)
{
    const SourceImage& source = run->source;
    ScreenMode wanted = wanted_mode(&run->settings, source.source_width, source.source_height, source.source_depth);
    *mode = TargetMode{wanted.width, wanted.height, wanted.depth};
    // Only a mode the screen can hold is worth the work: a custom size far
    // beyond it is refused by the mode set, which would then wait for tables
    // no run will use.
    int desktop_width = 0, desktop_height = 0;
    *work_beside = screen_size_is_possible(wanted.width, wanted.height) &&
                   get_desktop_resolution(&desktop_width, &desktop_height) == 0 && wanted.width <= desktop_width &&
                   wanted.height <= desktop_height;
}

bool open(void* context, PlasmaRun* run, TargetMode* mode)
{
    ScreenMode wanted{mode->width, mode->height, mode->depth};
    int w = 0, h = 0, d = 0;
    bool set = choose_and_set_mode(&run->display, &run->control, &run->settings, wanted, &w, &h, &d, &run->failure);
    keep_pixel_layout_of_depth(set ? d : 0, record(context)->library_layout);
    if (set)
        *mode = TargetMode{w, h, d};
    return set;
}

void show_image_centred(BITMAP* image, const RGB* palette, const TargetMode& mode)
{
    int x = centre_offset_aligned(image->w, mode.width);
    int y = centre_offset(image->h, mode.height);
    int depth = mode.depth;
    select_palette(palette);
    // Black only where the picture leaves the screen uncovered: each drawing
    // on the screen is sent to the server whole.
    if (x > 0 || y > 0 || image->w < SCREEN_W || image->h < SCREEN_H)
        clear_to_color(screen, makecol_depth(depth, 0, 0, 0));
    blit(image, screen, 0, 0, x, y, image->w, image->h);
    unselect_palette();
}

void show(void*, PlasmaRun* run, PreparationView view, const TargetMode& mode)
{
    switch (view) {
    case PreparationView::SourceImage:
        show_image_centred(run->source.source_image, run->source.source_palette, mode);
        break;
    case PreparationView::WaitLine:
        textout_centre_ex(screen, font, "Please wait while building and converting the image", SCREEN_W / 2,
                          SCREEN_H / 2 - text_height(font) / 2, makecol_depth(mode.depth, 255, 255, 255),
                          makecol_depth(mode.depth, 0, 0, 0));
        break;
    case PreparationView::Black:
        clear_to_color(screen, makecol_depth(mode.depth, 0, 0, 0));
        break;
    }
}

bool make_buffers(void*, PlasmaRun* run, const TargetMode& mode, bool plasma_covers)
{
    DisplayState& display = run->display;
    const int d = mode.depth;
    switch (display.effective_rendering_type) {
    case DoubleBuffered: {
        // The back buffer is, where the driver allows, its own screen
        // buffer: presenting then sends it without copying it first.
        display.draw_target = create_screen_alias();
        display.back_buffer_is_screen_buffer = display.draw_target != nullptr;
        // A plasma the size of the screen draws every pixel of the first
        // frame: the screen's buffer keeps what the preparation showed, and
        // begin_frame waits for the server before that frame is drawn.
        bool covered = display.back_buffer_is_screen_buffer && plasma_covers;
        // Otherwise what the preparation showed is read from that buffer: it
        // must have reached the server before the buffer is cleared.
        if (display.back_buffer_is_screen_buffer && !covered)
            wait_for_screen_sent();
        if (!display.draw_target)
            display.draw_target = create_large_bitmap(d, mode.width, mode.height);
        if (!display.draw_target) {
            display.effective_rendering_type = StraightToScreen;
            display.draw_target = screen;
        }
        if (!covered)
            clear_to_color(display.draw_target, makecol_depth(d, 0, 0, 0));
        break;
    }
    case PageFlipped:
    case TripleBuffered:
        display.draw_target = display.video_pages[display.current_page];
        clear_to_color(display.video_pages[1], makecol_depth(d, 0, 0, 0));
        if (display.effective_rendering_type == TripleBuffered)
            clear_to_color(display.video_pages[2], makecol_depth(d, 0, 0, 0));
        break;
    default:
        display.draw_target = screen;
        break;
    }
    return true;
}

void close(void*, PlasmaRun* run)
{
    DisplayState& display = run->display;
    switch (display.effective_rendering_type) {
    case TripleBuffered:
        destroy_pages(&display, 3);
        break;
    case PageFlipped:
        destroy_pages(&display, 2);
        break;
    case DoubleBuffered:
        if (display.draw_target && display.draw_target != screen)
            destroy_bitmap(display.draw_target);
        break;
    default:
        break;
    }
    display.draw_target = nullptr;
    display.back_buffer_is_screen_buffer = false;
    remove_tick_timers(&run->control);
}

CancelTest cancel(void*, PlasmaRun* run)
{
    return stop_on_input(&run->control);
}

// A full-screen frame draws through the library, whose 8 bpp colours come
// from its own map.
void begin_target_frame(void*, PlasmaRun* run)
{
    use_rgb_map(&run->colours);
    begin_frame(&run->display, &run->colours);
}

void present_target_frame(void*, PlasmaRun* run)
{
    present_frame(&run->display, &run->colours);
}

}  // namespace

const RunTarget* init_fullscreen_target(FullScreenTarget* t)
{
    t->target = RunTarget{t, begin, plan, open, show, make_buffers, close, cancel, begin_target_frame,
                          present_target_frame, nullptr};
    t->library_layout = Shifts32{};
    return &t->target;
}
