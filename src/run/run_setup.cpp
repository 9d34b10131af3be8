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
#include "display/mode_choice.h"
#include "image/image_file_loader.h"
#include "image/image_source.h"
#include "plasma/plasma_motion.h"
#include "plasma/wave_tables.h"
#include "run/row_work_pool.h"
#include "run/stage_times.h"

bool prepare_colours(PlasmaRun* run, int depth)
{
    const Settings& s = run->settings;
    switch (prepare_colour_table(&run->colours, &s, depth, shifts_for_depth(depth), load_image_palette)) {
    case PaletteFileMissing:
        run->failure = missing_file_failure(RunFailureKind::PaletteFileMissing, "palette file", s.ExternalPaletteFileName);
        return false;
    case PaletteFileUnreadable:
        run->failure = unreadable_file_failure(RunFailureKind::PaletteFileUnreadable, "palette file",
                                               s.ExternalPaletteFileName, MAX_IMAGE_FILE_BYTES);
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

// A run may follow another in the same process (the dialog's Test, a
// window's new size): nothing of the previous one may look alive to
// release_display.
void reset_display(PlasmaRun* run)
{
    DisplayState& display = run->display;
    display.draw_target = nullptr;
    for (BITMAP*& page : display.video_pages)
        page = nullptr;
    display.current_page = 0;
    display.frame_rate_limit = frame_rate_limit(run->settings.FrameRate);
    run->failure = RunFailure{};

    SourceImage* source = &run->source;
    source->source_image = nullptr;
    source->source_is_kept = false;
    init_colour_space_image(&run->image_record);
    source->source_width = source->source_height = source->source_depth = 0;
}

// The source image, and its size and depth as the mode choice reads them
// (the desktop's where there is no image).
bool acquire_source(PlasmaRun* run)
{
    // This loadpng's registration cannot fail (it returns nothing).
    if (jpgalleg_init() == -1) {
        run->failure = preparation_failure();
        return false;
    }
    register_png_file_type();

    SourceImage* source = &run->source;
    if (!acquire_source_image(source, &run->control, &run->settings, &run->failure))
        return false;
    mark_stage("image acquired");

    if (source->source_width == 0 || source->source_height == 0 || source->source_depth == 0) {
        if (get_desktop_resolution(&source->source_width, &source->source_height) != 0) {
            source->source_width = source->source_height = 0;
        } else {
            source->source_depth = 32;
        }
    }
    source->source_depth = adjusted_source_depth(&run->settings, source->source_depth);
    return true;
}

// The mode, set by the target; where setting it takes long, the wave tables
// (and the conversion of a source of the planned size) are built beside it.
bool open_mode(PlasmaRun* run, const RunTarget* target, TargetMode* mode, EarlyWork* early)
{
    const Settings& s = run->settings;
    bool work_beside = false;
    target->plan(target->context, run, mode, &work_beside);
    if (early && work_beside) {
        early->width = early->height = s.ConfineEverythingToSquare ? std::min(mode->width, mode->height) : 0;
        if (!early->width) {
            early->width = mode->width;
            early->height = mode->height;
        }
        early->convert = convertible_early(&run->source, early->width, early->height);
        early->started = early->width > 0 && early->height > 0 && start_side_work(run->pool, do_early_work, early);
    }
    if (!target->open(target->context, run, mode))
        return false;
    mark_stage("mode set");
    // The fit is about to rewrite or replace the image the conversion reads:
    // it waits for it (and the words go, made for another image).
    if (early && early->started && early->convert) {
        const int side = s.ConfineEverythingToSquare ? std::min(mode->width, mode->height) : 0;
        const PixelLayout now = current_pixel_layout(32);
        const PixelLayout& then = run->source.source_pixel_layout;
        if ((side ? side != early->width || side != early->height
                  : mode->width != early->width || mode->height != early->height) ||
            now.red_shift != then.red_shift || now.green_shift != then.green_shift ||
            now.blue_shift != then.blue_shift) {
            finish_side_work(run->pool);
            early->convert = early->converted = false;
            release_colour_space_image(&run->image_record);
        }
    }
    return true;
}

void show(PlasmaRun* run, const RunTarget* target, PreparationView view, const TargetMode& mode)
{
    if (target->show)
        target->show(target->context, run, view, mode);
}

// The picture at the mode's size: the source fitted, the colours, and the
// built-in pattern, shown on the target as they come.
bool prepare_picture(PlasmaRun* run, const RunTarget* target, const TargetMode& mode)
{
    const Settings& s = run->settings;
    SourceImage* source = &run->source;
    if (source->source_image && !fit_image(source, &s, mode.width, mode.height)) {
        run->failure = preparation_failure();
        return false;
    }
    mark_stage("image fit");

    if (s.ImageSource == NoImage) {
        if (!prepare_colours(run, mode.depth))
            return false;
    } else {
        run->colours.clut_active = false;
        if (mode.depth == 8) {
            if (!prepare_image_palette_8bpp(&run->colours, source, &s)) {
                run->failure = preparation_failure();
                return false;
            }
            show(run, target, PreparationView::Black, mode);
        }
    }

    if (source->source_image) {
        show(run, target, PreparationView::SourceImage, mode);
        return true;
    }
    const int image_source = effective_image_source(source, &s);
    if (image_source != NoImage)
        show(run, target, PreparationView::WaitLine, mode);
    const RowWork work = row_work_on(run->pool);
    if (!prepare_image(&run->image_record, source, &s, target->cancel(target->context, run), mode.width,
                       mode.height, &work)) {
        run->failure = preparation_failure();
        return false;
    }
    show(run, target, PreparationView::Black, mode);
    return true;
}

bool prepare_display(PlasmaRun* run, int width, int height, EarlyWork* early)
{
    const RunTarget* target = run->target;
    reset_display(run);
    if (target->begin)
        target->begin(target->context, run);
    if (!acquire_source(run))
        return false;
    TargetMode mode{width, height, 32};
    if (!open_mode(run, target, &mode, early))
        return false;
    if (!prepare_picture(run, target, mode))
        return false;
    if (!target->make_buffers(target->context, run, mode, plasma_fills(run, mode.width, mode.height))) {
        drop_source_image(&run->source);
        return false;
    }
    return true;
}

}  // namespace

bool setup_display(PlasmaRun* run, int width, int height)
{
    return prepare_display(run, width, height, nullptr);
}

void release_display(PlasmaRun* run)
{
    // A source image still here was never converted (set-up ended early).
    drop_source_image(&run->source);
    release_colour_space_image(&run->image_record);
    release_colour_table(&run->colours);
    run->target->close(run->target->context, run);
    run->display.draw_target = nullptr;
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

void build_tables_beside(void* arg, int, int)
{
    take_last_steps(arg, 1, 2);
}

}  // namespace

bool build_run(PlasmaRun* run, int width, int height)
{
    EarlyWork early{run, 0, 0, false, false, false, false};
    bool ready = prepare_display(run, width, height, &early);
    LastSteps steps{run, run->target->cancel(run->target->context, run), std::this_thread::get_id(), 0, 0, false,
                    false};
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
        } else if (start_side_work(run->pool, build_tables_beside, &steps)) {
            // The plasma's size is known once the image is prepared, before
            // its pixels are converted: the tables are built beside them, and
            // whichever thread is done first takes rows of the other's work.
            take_last_steps(&steps, 0, 1);
            finish_side_work(run->pool);
        } else {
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
        if (run->failure.kind == RunFailureKind::NoFailure)
            run->failure = preparation_failure();
        free_wave_tables(&run->plasma);
        release_display(run);
        return false;
    }
    reset_intensity(&run->plasma, &run->settings, run->display.tick_rate);
    return true;
}

void release_run(PlasmaRun* run)
{
    free_wave_tables(&run->plasma);
    release_display(run);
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
