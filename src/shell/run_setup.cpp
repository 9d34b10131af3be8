/*
 * Builds and releases what a run draws with. start_run calls setup_display, where each step uses
 * what earlier ones found: the source size steers the mode, and the mode's size and depth steer
 * the colours, the prepared image and the buffers. Only then is the plasma size known and the wave
 * tables built. Settings, colours and plasma state live in the PlasmaRun, but the display, source
 * image and prepared image are process-wide, so two runs cannot simply be set up side by side.
 */
#include "shell/run_setup.h"

#include <allegro.h>
#include <cstdlib>
#include <jpgalleg.h>
#include <loadpng.h>

#include "colour/colour_preparation.h"
#include "colour/colour_table.h"
#include "colour/colour_space_image.h"
#include "display/depths.h"
#include "display/display_setup.h"
#include "display/display_state.h"
#include "display/run_control.h"
#include "platform/screen_alias.h"
#include "image/image_file_loader.h"
#include "image/image_source.h"
#include "plasma/plasma_motion.h"
#include "plasma/wave_tables.h"

bool prepare_colours(PlasmaRun* run, int depth)
{
    const Settings& s = run->settings;
    // The table is built for the channel shifts of this depth, so the depth must be that of the
    // mode really set, not the one wished for.
    switch (prepare_colour_table(&run->colours, &s, depth, shifts_for_depth(depth), load_image_palette)) {
    case PaletteFileMissing:
        show_error_and_wait("ERROR: %s: This file does not exist!", s.ExternalPaletteFileName);
        return false;
    case PaletteFileUnreadable:
        show_error_and_wait("ERROR: %s: Couldn't read the file!", s.ExternalPaletteFileName);
        return false;
    case ColoursPrepared:
        break;
    }
    if (s.PaletteSource == FunkyPalette)
        init_colour_waves(&run->plasma, &s);
    return true;
}

bool setup_display(PlasmaRun* run, bool full_screen, int width, int height, int depth)
{
    const Settings& s = run->settings;

    // A run may follow another in the same process (the dialog's Test):
    // nothing of the previous one may look alive to release_display.
    display.draw_target = nullptr;
    for (BITMAP*& page : display.video_pages)
        page = nullptr;
    display.current_page = 0;

    // The image record must be empty before the first early return, because start_run answers a
    // failure with release_display, which releases it.
    source_image = nullptr;
    init_colour_space_image(&image_record);
    source_width = source_height = source_depth = 0;

    // This loadpng's registration cannot fail (it returns nothing).
    if (jpgalleg_init() == -1)
        return false;
    register_png_file_type();

    // A run in a window is double buffered whatever the settings say. The effective type, not the
    // setting, decides later what is allocated and freed.
    display.effective_rendering_type = full_screen ? s.RenderingType : DoubleBuffered;

    if (!acquire_source_image(&s))
        return false;

    // Without a complete source size and depth, the desktop's size at 32 bits stands in as the
    // basis for the mode. Allegro returns 0 on success here; on failure the size is set back to 0.
    if (source_width == 0 || source_height == 0 || source_depth == 0) {
        if (get_desktop_resolution(&source_width, &source_height) != 0) {
            source_width = source_height = 0;
        } else {
            source_depth = 32;
        }
    }
    source_depth = adjusted_source_depth(&s, source_depth);

    int w, h, d;
    if (!full_screen) {
        w = width, h = height, d = depth;
        // A window sets no mode that could tell its rate, so 60 is assumed and marked as a guess.
        display.refresh_rate = 60;
        display.refresh_rate_guessed = true;
    } else if (!choose_and_set_mode(&s, wanted_mode(&s, source_width, source_height, source_depth), &w, &h, &d)) {
        return false;
    }

    if (source_image && !fit_image(&s, w, h))
        return false;

    if (s.ImageSource == NoImage) {
        if (!prepare_colours(run, d))
            return false;
    } else {
        // With an image the plasma does not go through the colour table; only an 8-bit mode still
        // needs a palette, made to suit the image.
        run->colours.clut_active = false;
        if (d == 8 && !prepare_image_palette_8bpp(&run->colours, &s, full_screen))
            return false;
    }

    if (!prepare_image(&s, full_screen, w, h, d))
        return false;

    switch (display.effective_rendering_type) {
    case DoubleBuffered:
        // In full screen the back buffer is, where the driver allows, its own
        // screen buffer: presenting then sends it without copying it first.
        display.draw_target = full_screen ? create_screen_alias() : nullptr;
        display.back_buffer_is_screen_buffer = display.draw_target != nullptr;
        // What prepare_image showed is read from that buffer: it must have
        // reached the server before the buffer is cleared.
        if (display.back_buffer_is_screen_buffer)
            wait_for_screen_sent();
        if (!display.draw_target)
            display.draw_target = create_bitmap_ex(d, w, h);
        if (!display.draw_target) {
            // A window cannot do without its back buffer and the run fails, while full screen
            // falls back to drawing directly. The effective type changes too, so release_display
            // finds no buffer to free.
            if (!full_screen) {
                if (source_image)
                    destroy_bitmap(source_image);
                source_image = nullptr;
                return false;
            }
            display.effective_rendering_type = StraightToScreen;
            display.draw_target = screen;
        }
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

    if (source_image && !convert_source_image(&s)) {
        if (display.effective_rendering_type == DoubleBuffered && display.draw_target) {
            // Destroyed and set to null at once, so that the release_display that follows does not
            // destroy it again.
            destroy_bitmap(display.draw_target);
            display.draw_target = nullptr;
        }
        return false;
    }
    return true;
}

void release_display(PlasmaRun* run, bool full_screen)
{
    release_colour_space_image(&image_record);

    release_colour_table(&run->colours);

    switch (display.effective_rendering_type) {
    case TripleBuffered:
        destroy_pages(3);
        break;
    case PageFlipped:
        destroy_pages(2);
        break;
    case DoubleBuffered:
        // The screen bitmap belongs to Allegro and must not be destroyed here.
        if (display.draw_target && display.draw_target != screen)
            destroy_bitmap(display.draw_target);
        break;
    default:
        break;
    }
    display.draw_target = nullptr;
    display.back_buffer_is_screen_buffer = false;

    if (full_screen)
        remove_tick_timers();
}

bool start_run(PlasmaRun* run, bool full_screen, int width, int height, int depth)
{
    if (!setup_display(run, full_screen, width, height, depth)) {
        release_display(run, full_screen);
        return false;
    }
    int w = 0, h = 0;
    get_plasma_size(run, &w, &h);
    // The tables are sized by the prepared image or the draw target, so setup_display must have
    // succeeded. If building fails, tables already made are freed before the display.
    if (!build_wave_tables(&run->plasma, &run->settings, w, h)) {
        free_wave_tables(&run->plasma);
        release_display(run, full_screen);
        return false;
    }
    reset_intensity(&run->plasma, &run->settings, display.refresh_rate);
    return true;
}

void end_run(PlasmaRun* run, bool full_screen)
{
    free_wave_tables(&run->plasma);
    release_display(run, full_screen);
}

void get_plasma_size(const PlasmaRun* run, int* width, int* height)
{
    // A prepared image gives its size as it is; the square applies only to the draw target. With
    // confinement, a 1920 x 1080 target gives 1080 x 1080, and no target at all gives 0 x 0.
    if (colour_space_image_valid(&image_record)) {
        *width = image_record.width;
        *height = image_record.height;
        return;
    }
    BITMAP* target = display.draw_target;
    *width = target ? target->w : 0;
    *height = target ? target->h : 0;
    if (run->settings.ConfineEverythingToSquare) {
        int side = *width < *height ? *width : *height;
        *width = *height = side;
    }
}
