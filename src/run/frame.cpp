// One frame of a run: field, palette, drawing, overlay, presentation.
#include "run/frame.h"

#include "colour/palettes.h"
#include "display/depths.h"
#include "plasma/plasma_motion.h"
#include "plasma/render_paths.h"
#include "run/stats_overlay.h"

void draw_frame(PlasmaRun* run)
{
    const Settings& s = run->settings;
    PlasmaState* plasma = &run->plasma;
    ColourTable* colours = &run->colours;
    DisplayState* display = &run->display;
    const RunTarget* target = run->target;
    uint8_t intensity = get_current_intensity(plasma);
    // A target that renders the frame itself sums the field too.
    if (!target->render_frame)
        compute_plasma_field(plasma, &s, !s.FullIntensityWrap && !colours->clut_active, intensity);

    if (s.ImageSource == NoImage && display->draw_target) {
        ChannelShifts shifts = shifts_for_depth(bitmap_color_depth(display->draw_target));
        if (s.PaletteSource == FunkyPalette) {
            build_funky_palette(colours, &s, shifts, plasma->colour_wave_phase);
        } else if (s.PaletteSource == SimplePalette && !s.FullIntensityWrap && colours->clut_active &&
                   plasma->intensity_changed) {
            build_simple_palette(colours, shifts, intensity);
            plasma->intensity_changed = 0;
        }
    }

    // A memory target's frame touches none of the library's globals.
    if (target->begin_frame)
        target->begin_frame(target->context, run);
    if (target->render_frame)
        target->render_frame(target->context, run);
    else
        render_plasma(display->draw_target, plasma, &s, colours, &run->image_record, &run->scratch);
    // The overlay goes into the frame in memory: runs that show it are not rendered elsewhere.
    if (s.DisplayStats && !target->render_frame)
        draw_stats_overlay(run);
    if (target->present_frame)
        target->present_frame(target->context, run);
}
