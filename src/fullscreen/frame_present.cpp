// Before and after a full-screen frame is drawn: the retrace, the palette, and the
// frame sent through the buffering scheme.
#include "fullscreen/frame_present.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "display/hardware_palette.h"
#include "fullscreen/screen_alias.h"
#include "fullscreen/tick_wake.h"
#include "settings/settings.h"

namespace {

// Allegro's X11 driver has no retrace: its vsync() sleeps 1 ms at a time
// until its own timer moves on. The refresh-rate tick is that retrace here.
void wait_for_retrace()
{
    if (!sleep_until_next_tick())
        vsync();
}

void send_screen_palette_if_dirty(ColourTable* colours)
{
    if (bitmap_color_depth(screen) == 8 && colours->palette_dirty)
        send_palette(colours);
}

}  // namespace

void begin_frame(DisplayState* display, ColourTable* colours)
{
    if (display->effective_rendering_type == StraightToScreen) {
        if (_wait_for_vsync && !display->present_at_once)
            wait_for_retrace();
        send_screen_palette_if_dirty(colours);
    }
    // The server may still be reading the last frame from the buffer.
    if (display->effective_rendering_type == DoubleBuffered && display->back_buffer_is_screen_buffer)
        wait_for_screen_sent();
    if (display->draw_target)
        acquire_bitmap(display->draw_target);
}

void present_frame(DisplayState* display, ColourTable* colours)
{
    BITMAP* drawn = display->draw_target;
    const bool at_once = display->present_at_once;
    display->present_at_once = false;
    if (!drawn)
        return;
    release_bitmap(drawn);

    switch (display->effective_rendering_type) {
    case DoubleBuffered:
        if (_wait_for_vsync && !at_once)
            wait_for_retrace();
        send_screen_palette_if_dirty(colours);
        if (display->back_buffer_is_screen_buffer) {
            send_screen_rectangle(0, 0, SCREEN_W, SCREEN_H);
            break;
        }
        acquire_bitmap(screen);
        blit(drawn, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        release_bitmap(screen);
        break;
    case PageFlipped:
        show_video_bitmap(display->video_pages[display->current_page]);
        send_screen_palette_if_dirty(colours);
        display->current_page = 1 - display->current_page;
        display->draw_target = display->video_pages[display->current_page];
        break;
    case TripleBuffered:
        // Until the page requested last time is on the screen.
        while (poll_scroll()) {
        }
        request_video_bitmap(display->video_pages[display->current_page]);
        send_screen_palette_if_dirty(colours);
        display->current_page = (display->current_page + 1) % 3;
        display->draw_target = display->video_pages[display->current_page];
        break;
    default:
        break;
    }
}
