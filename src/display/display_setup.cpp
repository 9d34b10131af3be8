/*
 * Brings up everything a run draws with and takes it down again. setup_display gets the source
 * image, settles size and depth, sets the mode when in full screen, prepares colours and image,
 * picks the drawing target and converts the image last. The requested rendering type is only a
 * wish: it steps down from triple buffering to page flipping, double buffering and finally the
 * bare screen as resources are refused. The type left in display.effective_rendering_type then
 * tells release_display what there is to free, so the two must agree.
 */
#include "display/display_setup.h"

#include <cstdlib>
#include <jpgalleg.h>
#include <loadpng.h>

#include "colour/colour_space_image.h"
#include "colour/colour_table.h"
#include "display/depths.h"
#include "display/display_state.h"
#include "platform/screen_alias.h"
#include "display/image_file_loader.h"
#include "display/image_source.h"
#include "display/mode_limits.h"
#include "display/mode_choice.h"
#include "plasma/plasma_motion.h"
#include "platform/allegro_x11.h"
#include "settings/settings.h"
#include "shell/run_control.h"

namespace {

enum ModeAttempt {
    ModeSet,
    ModeRefused,
    RunCannotStart,  // the mode is set but the run cannot be timed; the user has been told
};

void destroy_pages(int count)
{
    // Null pages are skipped, so this also cleans up after create_pages got only some of its
    // pages.
    for (int i = 0; i < count; i++) {
        if (display.video_pages[i])
            destroy_bitmap(display.video_pages[i]);
        display.video_pages[i] = nullptr;
    }
}

// True when all `count` pages could be made; otherwise none is kept.
bool create_pages(int count)
{
    bool all = true;
    for (int i = 0; i < count; i++) {
        display.video_pages[i] = create_video_bitmap(SCREEN_W, SCREEN_H);
        all = all && display.video_pages[i];
    }
    // Drawing starts on page 1: setup_display takes its first target from this index.
    display.current_page = 1;
    if (!all)
        destroy_pages(count);
    return all;
}

// A refused mode returns before the rendering type is touched, so a second attempt with another
// mode starts from the same request. Once the mode is set, too few video pages only lower the
// rendering type; timers that won't start are the one failure left.
ModeAttempt try_mode(int driver, int width, int height)
{
    if (!screen_size_is_possible(width, height) || change_gfx_mode(driver, width, height) != 0)
        return ModeRefused;

    if (display.effective_rendering_type == TripleBuffered && !(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) {
        enable_triple_buffer();
        // The capability is read again because enabling triple buffering can switch it on; if it
        // is still missing, two pages are tried instead of three.
        if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
            display.effective_rendering_type = PageFlipped;
    }

    display.refresh_rate = get_refresh_rate();
    // Allegro reports 0 when the rate is unknown. The flag is taken before 60 replaces the zero,
    // so that a guess can still be told from a measured rate.
    display.refresh_rate_guessed = display.refresh_rate == 0;
    if (display.refresh_rate_guessed)
        display.refresh_rate = 60;

    if (!install_tick_timers(display.refresh_rate)) {
        // One timer may have been installed before the failure, so both are taken out here.
        remove_tick_timers();
        show_error_and_wait("ERROR! couldn't start the frame timers");
        return RunCannotStart;
    }

    if (display.effective_rendering_type == TripleBuffered) {
        if (create_pages(3))
            return ModeSet;
        display.effective_rendering_type = PageFlipped;
    }
    if (display.effective_rendering_type == PageFlipped) {
        if (create_pages(2))
            return ModeSet;
        display.effective_rendering_type = DoubleBuffered;
    }
    return ModeSet;
}

// Tells the two failures apart: after a refused mode another one is worth trying, while after
// RunCannotStart it is not, and the user has already seen a message.
bool attempt_succeeded(ModeAttempt a, bool* give_up)
{
    *give_up = a == RunCannotStart;
    return a == ModeSet;
}

// Sets the full-screen mode for the source; (w, h, d) is what is on the screen.
bool choose_and_set_mode(int* w, int* h, int* d)
{
    const Settings& s = live_settings;
    bool give_up = false;
    ScreenMode m = wanted_mode(source_width, source_height, source_depth);

    // Allegro uses the colour depth in force when the mode is set, so this has to come before each
    // attempt.
    set_color_depth(m.depth);
    if (attempt_succeeded(try_mode(GFX_DIRECTX_ACCEL, m.width, m.height), &give_up)) {
        *w = m.width, *h = m.height, *d = m.depth;
        return true;
    }
    if (give_up)
        return false;

    // Only a resolution taken from the image may be swapped for another from the driver's list;
    // any other choice is reported and ends the setup.
    if (s.ImageResSource != ImageResolution) {
        show_error_and_wait("ERROR! couldn't set the GFX mode we want - %d x %d @ %dBPP", m.width, m.height,
                            m.depth);
        return false;
    }

    GFX_MODE_LIST* list = get_gfx_mode_list(GFX_DIRECTX_ACCEL);
    m = search_mode_list(list, m);
    if (list)
        destroy_gfx_mode_list(list);

    set_color_depth(m.depth);
    if (attempt_succeeded(try_mode(GFX_DIRECTX_ACCEL, m.width, m.height), &give_up)) {
        *w = m.width, *h = m.height, *d = m.depth;
        return true;
    }
    // With give_up set, try_mode has already shown its own error, and a second one would mislead.
    if (!give_up)
        show_error_and_wait("ERROR! couldn't set a GFX mode (including the requested %d x %d @ %dBPP)", m.width,
                            m.height, m.depth);
    return false;
}

// Allegro palettes hold 0 to 63 per channel, while the table must match the depth's channel
// widths. A 63 becomes 31 at depth 15, stays 63 for green alone at 16, and becomes 252 at 24 and
// 32. Depth 8 uses the values as they are.
void scale_custom_palette(int depth)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        RGB& e = colour_table[i];
        switch (depth) {
        case 15:
            e.r >>= 1, e.g >>= 1, e.b >>= 1;
            break;
        case 16:
            e.r >>= 1, e.b >>= 1;
            break;
        case 24:
        case 32:
            e.r <<= 2, e.g <<= 2, e.b <<= 2;
            break;
        default:
            break;
        }
    }
}

}  // namespace

bool set_mode_and_buffers(int driver, int width, int height)
{
    return try_mode(driver, width, height) == ModeSet;
}

// Starts from a grey ramp in the depth's own channel widths: at depth 16, entry 200 becomes red
// 25, green 50, blue 25. A custom palette then overwrites the ramp, and a funky one gets its
// colour waves initialised.
bool prepare_colours(int depth)
{
    const Settings& s = live_settings;
    int sr = 0, sg = 0, sb = 0;
    channel_shifts_for_depth(depth, &sr, &sg, &sb);
    for (int i = 0; i < PAL_SIZE; i++) {
        colour_table[i].r = (unsigned char)(i >> sr);
        colour_table[i].g = (unsigned char)(i >> sg);
        colour_table[i].b = (unsigned char)(i >> sb);
    }
    palette_dirty = true;

    if (depth == 8) {
        set_palette_range(colour_table, 0, PAL_SIZE - 1, FALSE);
        // The ramp has just gone to the hardware palette, so nothing is pending unless a custom
        // palette is loaded below.
        palette_dirty = false;
        clut_active = true;
    } else {
        clut_active = s.AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes || s.PaletteSource != SimplePalette;
    }

    if (s.PaletteSource == FunkyPalette)
        init_colour_waves();

    if (s.PaletteSource == CustomPalette) {
        const char* name = s.ExternalPaletteFileName;
        // The file is read only for its palette, so its pixels need no conversion; the bitmap is
        // destroyed as soon as the table is filled.
        set_color_conversion(COLORCONV_NONE);
        if (!exists(name)) {
            show_error_and_wait("ERROR: %s: This file does not exist!", name);
            return false;
        }
        BITMAP* image = load_image_file(name, colour_table);
        if (!image) {
            show_error_and_wait("ERROR: %s: Couldn't read the file!", name);
            return false;
        }
        destroy_bitmap(image);
        scale_custom_palette(depth);
        // At depth 8 the ramp was already sent and the flag cleared, so the new colours must be
        // marked again.
        palette_dirty = true;
    }
    return true;
}

bool setup_display(bool full_screen, int width, int height, int depth)
{
    const Settings& s = live_settings;

    // A run may follow another in the same process (the dialog's Test):
    // nothing of the previous one may look alive to release_display.
    display.draw_target = nullptr;
    for (BITMAP*& page : display.video_pages)
        page = nullptr;
    display.current_page = 0;
    display.owns_rgb_map = false;

    source_image = nullptr;
    init_colour_space_image(&image_record);
    source_width = source_height = source_depth = 0;

    // This loadpng's registration cannot fail (it returns nothing).
    if (jpgalleg_init() == -1)
        return false;
    register_png_file_type();

    // A window is always double buffered, whatever the settings ask for.
    display.effective_rendering_type = full_screen ? s.RenderingType : DoubleBuffered;

    if (!acquire_source_image())
        return false;

    // Without a complete size and depth from the source, the desktop's size at 32 bits stands in,
    // and wanted_mode works from that. If the desktop can't be read either, width and height go on
    // as zero.
    if (source_width == 0 || source_height == 0 || source_depth == 0) {
        if (get_desktop_resolution(&source_width, &source_height) != 0) {
            source_width = source_height = 0;
        } else {
            source_depth = 32;
        }
    }
    source_depth = adjusted_source_depth(source_depth);

    int w, h, d;
    if (!full_screen) {
        w = width, h = height, d = depth;
        // No timers are installed on this path, so 60 is a nominal rate and is marked as guessed.
        display.refresh_rate = 60;
        display.refresh_rate_guessed = true;
    } else if (!choose_and_set_mode(&w, &h, &d)) {
        return false;
    }

    // The image is fitted to the size really obtained, which can differ from the one asked for, so
    // this must follow the mode setting.
    if (source_image && !fit_image(w, h))
        return false;

    display.owns_rgb_map = false;
    if (s.ImageSource == NoImage) {
        if (!prepare_colours(d))
            return false;
    } else {
        // Image pixels carry their own colours, so the lookup table is off unless the 8-bit
        // palette preparation changes that.
        clut_active = false;
        if (d == 8 && !prepare_image_palette_8bpp(full_screen))
            return false;
    }

    if (!prepare_image(full_screen, w, h, d))
        return false;

    switch (display.effective_rendering_type) {
    case DoubleBuffered:
        // In full screen the back buffer is, where the driver allows, its own
        // screen buffer: presenting then sends it without copying it first.
        display.draw_target = full_screen ? create_screen_alias() : nullptr;
        display.back_buffer_is_screen_buffer = display.draw_target != nullptr;
        if (!display.draw_target)
            display.draw_target = create_bitmap_ex(d, w, h);
        if (!display.draw_target) {
            // A window has no further fallback, but full screen can still draw directly. Changing
            // the type along with the target keeps release_display from treating the screen as a
            // buffer of ours.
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

    if (source_image && !convert_source_image()) {
        if (display.effective_rendering_type == DoubleBuffered && display.draw_target) {
            // The back buffer is given up here, and the null pointer keeps a later release_display
            // from destroying it twice.
            destroy_bitmap(display.draw_target);
            display.draw_target = nullptr;
        }
        return false;
    }
    return true;
}

void release_display(bool full_screen)
{
    release_colour_space_image(&image_record);

    // The map is freed only when this run made it; one belonging to someone else stays in place.
    if (display.owns_rgb_map) {
        free(rgb_map);
        rgb_map = nullptr;
        display.owns_rgb_map = false;
    }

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

    // Matches try_mode, which installs the timers for full-screen modes only.
    if (full_screen)
        remove_tick_timers();
}
