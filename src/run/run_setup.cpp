// A run's set-up in order (image, mode, colours, prepared image, buffers, wave tables) and its release.
#include "run/run_setup.h"

#include <allegro.h>
#include <algorithm>
#include <cstdlib>
#include <jpgalleg.h>
#include <loadpng.h>
#include <thread>

#include "colour/colour_preparation.h"
#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "display/depths.h"
#include "display/large_bitmap.h"
#include "fullscreen/allegro_x11.h"
#include "fullscreen/display_setup.h"
#include "fullscreen/mode_limits.h"
#include "fullscreen/screen_alias.h"
#include "fullscreen/tick_timers.h"
#include "image/image_file_loader.h"
#include "image/image_source.h"
#include "plasma/plasma_motion.h"
#include "plasma/wave_tables.h"
#include "run/row_work_pool.h"
#include "run/stage_times.h"

namespace {

// A full-screen preparation ends on input; a window's, which has no input
// of the library's, only on the run's own close request.
CancelTest preparation_cancel(PlasmaRun* run, bool full_screen)
{
    return full_screen ? stop_on_input(&run->control) : stop_on_request(&run->control);
}

}  // namespace

bool prepare_colours(PlasmaRun* run, int depth)
{
    const Settings& s = run->settings;
    switch (prepare_colour_table(&run->colours, &s, depth, shifts_for_depth(depth), load_image_palette)) {
    case PaletteFileMissing:
        show_error_and_wait(&run->control, missing_file_line("palette file", s.ExternalPaletteFileName),
                            "ERROR: %s: This file does not exist!", s.ExternalPaletteFileName);
        return false;
    case PaletteFileUnreadable:
        show_error_and_wait(&run->control,
                            unreadable_file_line("palette file", s.ExternalPaletteFileName, MAX_IMAGE_FILE_BYTES),
                            "ERROR: %s: Couldn't read the file!", s.ExternalPaletteFileName);
        return false;
    case ColoursPrepared:
        break;
    }
    if (s.PaletteSource == FunkyPalette)
        init_colour_waves(&run->plasma, &s);
    return true;
}

namespace {

// Work done beside the mode set, on the pool's other thread, for the size
// the plasma will most likely have (the wanted mode's): the wave tables,
// which depend on nothing else the mode brings, and when the source image is
// already that size in 0x00RRGGBB pixels (a desktop read from a screen of
// the wanted size), its conversion, which then depends on nothing either.
struct EarlyWork {
    PlasmaRun* run;
    int width, height;
    bool started, built;
    bool convert, converted;
};

void do_early_work(void* arg, int, int)
{
    EarlyWork* e = static_cast<EarlyWork*>(arg);
    const RowWork work = row_work_on(e->run->pool);
    e->built = build_wave_tables(&e->run->plasma, &e->run->settings, e->width, e->height, &work);
    // Only a close already asked for stops it: the library's input is the
    // set-up thread's alone.
    if (e->convert)
        e->converted = build_colour_space_image_from_packed(&e->run->image_record, &e->run->settings,
                                                            e->run->source.source_image,
                                                            stop_on_request(&e->run->control), &work);
}

// The source image can be converted before the mode set: it already has
// the plasma's size, and its pixels need no reading through the library's
// layout, which the mode set may change.
bool convertible_early(const SourceImage* source, int width, int height)
{
    BITMAP* image = source->source_image;
    const PixelLayout& layout = source->source_pixel_layout;
    return image && image->w == width && image->h == height && bitmap_color_depth(image) == 32 &&
           layout.depth == 32 && layout.red_shift == 16 && layout.green_shift == 8 && layout.blue_shift == 0;
}

// The plasma, once converted, is exactly `width` x `height`: the prepared
// image's size, or the fitted source's, or without either the draw target's
// rule (a square only on a square screen).
bool plasma_fills(const PlasmaRun* run, int width, int height)
{
    int w = width, h = height;
    if (const BITMAP* image = run->source.source_image) {
        w = image->w;
        h = image->h;
    } else if (colour_space_image_valid(&run->image_record)) {
        w = run->image_record.width;
        h = run->image_record.height;
    } else if (run->settings.ConfineEverythingToSquare) {
        w = h = std::min(width, height);
    }
    return w == width && h == height;
}

bool prepare_display(PlasmaRun* run, bool full_screen, int width, int height, int depth, EarlyWork* early)
{
    const Settings& s = run->settings;
    DisplayState& display = run->display;

    // A run may follow another in the same process (the dialog's Test):
    // nothing of the previous one may look alive to release_display.
    display.draw_target = nullptr;
    for (BITMAP*& page : display.video_pages)
        page = nullptr;
    display.current_page = 0;
    display.frame_rate_limit = frame_rate_limit(s.FrameRate);

    SourceImage* source = &run->source;
    source->source_image = nullptr;
    source->source_is_kept = false;
    init_colour_space_image(&run->image_record);
    source->source_width = source->source_height = source->source_depth = 0;

    // This loadpng's registration cannot fail (it returns nothing).
    if (jpgalleg_init() == -1)
        return false;
    register_png_file_type();

    display.effective_rendering_type = full_screen ? s.RenderingType : DoubleBuffered;

    // Captured in the layout the mode set will most likely bring, the
    // picture is copied by rows, needs no rewriting after the mode set, and
    // can be converted beside it.
    const Shifts32 library_layout = full_screen ? expect_screen_pixel_layout() : Shifts32{};
    if (!acquire_source_image(source, &run->control, &s))
        return false;
    mark_stage("image acquired");

    if (source->source_width == 0 || source->source_height == 0 || source->source_depth == 0) {
        if (get_desktop_resolution(&source->source_width, &source->source_height) != 0) {
            source->source_width = source->source_height = 0;
        } else {
            source->source_depth = 32;
        }
    }
    source->source_depth = adjusted_source_depth(&s, source->source_depth);

    int w, h, d;
    if (!full_screen) {
        w = width, h = height, d = depth;
        display.refresh_rate = 60;
        display.refresh_rate_guessed = true;
        // Windows move time by the clock, in ticks of 1/60 s.
        display.tick_rate = 60;
    } else {
        ScreenMode wanted = wanted_mode(&s, source->source_width, source->source_height, source->source_depth);
        if (early) {
            early->width = early->height = s.ConfineEverythingToSquare ? std::min(wanted.width, wanted.height) : 0;
            if (!early->width) {
                early->width = wanted.width;
                early->height = wanted.height;
            }
            // Only a mode the screen can hold is worth the work: a custom
            // size far beyond it is refused by the mode set, which would then
            // wait for tables no run will use.
            int desktop_width = 0, desktop_height = 0;
            bool likely = screen_size_is_possible(wanted.width, wanted.height) &&
                          get_desktop_resolution(&desktop_width, &desktop_height) == 0 &&
                          wanted.width <= desktop_width && wanted.height <= desktop_height;
            early->convert = likely && convertible_early(source, early->width, early->height);
            early->started = likely && early->width > 0 && early->height > 0 &&
                             start_side_work(run->pool, do_early_work, early);
        }
        if (!choose_and_set_mode(&display, &run->control, &s, wanted, &w, &h, &d)) {
            keep_pixel_layout_of_depth(0, library_layout);
            return false;
        }
        keep_pixel_layout_of_depth(d, library_layout);
        mark_stage("mode set");
        // The fit is about to rewrite or replace the image the conversion
        // reads: it waits for it (and the words go, made for another image).
        if (early && early->started && early->convert) {
            const int side = s.ConfineEverythingToSquare ? std::min(w, h) : 0;
            const PixelLayout now = current_pixel_layout(32);
            const PixelLayout& then = source->source_pixel_layout;
            if ((side ? side != early->width || side != early->height : w != early->width || h != early->height) ||
                now.red_shift != then.red_shift || now.green_shift != then.green_shift ||
                now.blue_shift != then.blue_shift) {
                finish_side_work(run->pool);
                early->convert = early->converted = false;
                release_colour_space_image(&run->image_record);
            }
        }
    }

    if (source->source_image && !fit_image(source, &s, w, h))
        return false;
    mark_stage("image fit");

    if (s.ImageSource == NoImage) {
        if (!prepare_colours(run, d))
            return false;
    } else {
        run->colours.clut_active = false;
        if (d == 8 && !prepare_image_palette_8bpp(&run->colours, source, &s, full_screen))
            return false;
    }

    const CancelTest cancel = preparation_cancel(run, full_screen);
    const RowWork work = row_work_on(run->pool);
    if (!prepare_image(&run->image_record, source, &s, cancel, full_screen, w, h, d, &work))
        return false;

    bool covered = false;
    switch (display.effective_rendering_type) {
    case DoubleBuffered:
        // In full screen the back buffer is, where the driver allows, its own
        // screen buffer: presenting then sends it without copying it first.
        display.draw_target = full_screen ? create_screen_alias() : nullptr;
        display.back_buffer_is_screen_buffer = display.draw_target != nullptr;
        // A plasma the size of the screen draws every pixel of the first
        // frame: the screen's buffer keeps what prepare_image showed, and
        // begin_frame waits for the server before that frame is drawn.
        covered = display.back_buffer_is_screen_buffer && plasma_fills(run, w, h);
        // Otherwise what prepare_image showed is read from that buffer: it
        // must have reached the server before the buffer is cleared.
        if (display.back_buffer_is_screen_buffer && !covered)
            wait_for_screen_sent();
        if (!display.draw_target)
            display.draw_target = create_large_bitmap(d, w, h);
        if (!display.draw_target) {
            if (!full_screen) {
                drop_source_image(source);
                return false;
            }
            display.effective_rendering_type = StraightToScreen;
            display.draw_target = screen;
        }
        if (!covered)
            clear_to_color(display.draw_target, makecol_depth(d, 0, 0, 0));
        break;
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

}  // namespace

bool setup_display(PlasmaRun* run, bool full_screen, int width, int height, int depth)
{
    return prepare_display(run, full_screen, width, height, depth, nullptr);
}

void release_display(PlasmaRun* run, bool full_screen)
{
    DisplayState& display = run->display;
    // A source image still here was never converted (set-up ended early).
    drop_source_image(&run->source);
    release_colour_space_image(&run->image_record);

    release_colour_table(&run->colours);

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

    if (full_screen)
        remove_tick_timers(&run->control);
}

namespace {

// The two last steps of a set-up, independent of each other: the source
// image's conversion and the wave tables.
struct LastSteps {
    PlasmaRun* run;
    CancelTest cancel;
    std::thread::id setup_thread;
    int width, height;
    bool converted, tables_built;
};

// The full screen's cancel test reads the library's input, which only the
// set-up's own thread may do; elsewhere only a close already requested
// cancels, and input ends the run once the set-up is back on its thread.
bool cancelled_off_thread(void* arg)
{
    const LastSteps* steps = static_cast<const LastSteps*>(arg);
    if (std::this_thread::get_id() == steps->setup_thread)
        return steps->cancel.stop && steps->cancel.stop(steps->cancel.context);
    return steps->run->control.quit_requested;
}

// The plasma's size once the source image is converted: the image's own
// (the prepared image takes the fitted bitmap's size), else the draw
// target's rule.
void plasma_size_ahead(const PlasmaRun* run, int* width, int* height)
{
    if (const BITMAP* image = run->source.source_image) {
        *width = image->w;
        *height = image->h;
        return;
    }
    get_plasma_size(run, width, height);
}

bool tables_fit(const PlasmaState* plasma, int width, int height)
{
    return plasma->half_width == (width + 1) >> 1 && plasma->half_height == (height + 1) >> 1;
}

void take_last_steps(void* arg, int begin, int end)
{
    LastSteps* steps = static_cast<LastSteps*>(arg);
    PlasmaRun* run = steps->run;
    // Each step spreads its own rows over the pool when it runs alone; beside
    // the other, the pool is busy and it runs on its own thread.
    const RowWork work = row_work_on(run->pool);
    for (int step = begin; step < end; step++) {
        if (step == 0)
            steps->converted = !run->source.source_image ||
                               convert_source_image(&run->image_record, &run->source, &run->settings,
                                                    CancelTest{cancelled_off_thread, steps}, &work);
        else
            steps->tables_built = build_wave_tables(&run->plasma, &run->settings, steps->width, steps->height, &work);
    }
}

}  // namespace

bool start_run(PlasmaRun* run, bool full_screen, int width, int height, int depth)
{
    EarlyWork early{run, 0, 0, false, false, false, false};
    bool ready = prepare_display(run, full_screen, width, height, depth, full_screen ? &early : nullptr);
    LastSteps steps{run, preparation_cancel(run, full_screen), std::this_thread::get_id(), 0, 0, false, false};
    if (ready) {
        plasma_size_ahead(run, &steps.width, &steps.height);
        if (early.started) {
            // Unless it was converted beside the mode set, the conversion on
            // this thread (its cancel test reads the library's input), beside
            // the tables begun then.
            if (!early.convert)
                take_last_steps(&steps, 0, 1);
            finish_side_work(run->pool);
            if (early.convert) {
                steps.converted = early.converted;
                drop_source_image(&run->source);
            }
            steps.tables_built = early.built && tables_fit(&run->plasma, steps.width, steps.height);
            if (!steps.tables_built) {
                free_wave_tables(&run->plasma);
                take_last_steps(&steps, 1, 2);
            }
        } else {
            // The plasma's size is known once the image is prepared, before
            // its pixels are converted: the tables are built beside them.
            const RowWork work = row_work_on(run->pool);
            for_rows(&work, 2, take_last_steps, &steps);
        }
        // Whatever the conversion made of the size, the tables follow it.
        int w = 0, h = 0;
        get_plasma_size(run, &w, &h);
        if (steps.converted && steps.tables_built && !tables_fit(&run->plasma, w, h)) {
            free_wave_tables(&run->plasma);
            const RowWork work = row_work_on(run->pool);
            steps.tables_built = build_wave_tables(&run->plasma, &run->settings, w, h, &work);
        }
    } else if (early.started) {
        finish_side_work(run->pool);
    }
    mark_stage("colour space, wave tables");
    if (!ready || !steps.converted || !steps.tables_built) {
        free_wave_tables(&run->plasma);
        release_display(run, full_screen);
        return false;
    }
    reset_intensity(&run->plasma, &run->settings, run->display.tick_rate);
    return true;
}

void end_run(PlasmaRun* run, bool full_screen)
{
    free_wave_tables(&run->plasma);
    release_display(run, full_screen);
}

void get_plasma_size(const PlasmaRun* run, int* width, int* height)
{
    if (colour_space_image_valid(&run->image_record)) {
        *width = run->image_record.width;
        *height = run->image_record.height;
        return;
    }
    BITMAP* target = run->display.draw_target;
    *width = target ? target->w : 0;
    *height = target ? target->h : 0;
    if (run->settings.ConfineEverythingToSquare) {
        int side = *width < *height ? *width : *height;
        *width = *height = side;
    }
}
