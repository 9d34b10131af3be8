/*
 * Produces one frame in a fixed order: the plasma field, the palette that colours it, then the
 * drawing between begin_frame and present_frame. One reading of the intensity serves both the
 * field and the simple palette.
 */
#include "plasma/frame.h"

#include "colour/colour_table.h"
#include "colour/palettes.h"
#include "display/display_state.h"
#include "display/frame_present.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/stats_overlay.h"
#include "settings/settings.h"

int centre_offset(int inner, int outer)
{
    return inner < outer ? (outer - inner) / 2 : 0;
}

int centre_offset_aligned(int inner, int outer)
{
    return centre_offset(inner, outer) & ~3;
}

void draw_frame(int preview)
{
    const Settings& s = live_settings;
    uint8_t intensity = get_current_intensity();
    // The intensity is folded into the field only without a colour table; with clut_active the
    // simple palette below carries it.
    compute_plasma_field(!s.FullIntensityWrap && !clut_active, intensity);

    if (s.ImageSource == NoImage && display.draw_target) {
        int depth = bitmap_color_depth(display.draw_target);
        if (s.PaletteSource == FunkyPalette) {
            // Rebuilt on every frame, whereas the simple palette waits for intensity_changed and
            // then resets it.
            build_funky_palette(depth);
        } else if (s.PaletteSource == SimplePalette && !s.FullIntensityWrap && clut_active &&
                   plasma.intensity_changed) {
            build_simple_palette(depth, intensity);
            plasma.intensity_changed = 0;
        }
    }

    begin_frame(preview);
    render_plasma(display.draw_target);
    if (s.DisplayStats)
        draw_stats_overlay(preview);
    present_frame(preview);
}
