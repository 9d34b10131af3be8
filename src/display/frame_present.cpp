/*
 * Brackets the drawing of a frame: begin_frame acquires display.draw_target, and present_frame
 * releases it and may then send the palette.
 */
#include "display/frame_present.h"

#include "colour/colour_table.h"
#include "display/display_state.h"
#include "settings/settings.h"

void send_palette()
{
    set_palette_range(colour_table, 0, 255, FALSE);
    palette_dirty = false;
}

void begin_frame(int)
{
    if (display.draw_target)
        acquire_bitmap(display.draw_target);
}

void present_frame(int preview)
{
    BITMAP* target = display.draw_target;
    if (!target)
        return;
    release_bitmap(target);
    // send_palette clears palette_dirty, so an unchanged colour table is not sent again with the
    // next frame.
    if (display.effective_rendering_type == DoubleBuffered && preview && bitmap_color_depth(target) == 8 &&
        palette_dirty)
        send_palette();
}
