/*
 * Draws one frame from the live settings and the process-wide display and plasma state, which a
 * run's set-up must have filled first. The plasma field comes first, then the palette where the
 * frame needs a new one, then the picture with its overlay, and presenting comes last so that it
 * shows all of them.
 */
#include "shell/frame.h"

#include "colour/colour_table.h"
#include "colour/palettes.h"
#include "dialog/live_settings.h"
#include "display/depths.h"
#include "display/display_state.h"
#include "display/frame_present.h"
#include "image/image_source.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "plasma/render_paths.h"
#include "shell/stats_overlay.h"

void draw_frame(FrameTarget target)
{
    const Settings& s = live_settings;
    uint8_t intensity = get_current_intensity();
    compute_plasma_field(&s, !s.FullIntensityWrap && !clut_active, intensity);

    if (s.ImageSource == NoImage && display.draw_target) {
        ChannelShifts shifts = shifts_for_depth(bitmap_color_depth(display.draw_target));
        // The funky palette follows its wave phase and is rebuilt every frame. The simple one
        // depends on the intensity, so it waits for the change flag, which is cleared once the
        // palette is built.
        if (s.PaletteSource == FunkyPalette) {
            build_funky_palette(&s, shifts, plasma.colour_wave_phase);
        } else if (s.PaletteSource == SimplePalette && !s.FullIntensityWrap && clut_active &&
                   plasma.intensity_changed) {
            build_simple_palette(shifts, intensity);
            plasma.intensity_changed = 0;
        }
    }

    begin_frame();
    render_plasma(display.draw_target, &s, &image_record);
    if (s.DisplayStats)
        draw_stats_overlay(target);
    present_frame(target);
}
