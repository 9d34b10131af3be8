// The display of a run: buffering scheme, the bitmap drawn into, the pages,
// the refresh rate the tick timers run at.
#pragma once

#include <allegro.h>

struct DisplayState {
    int effective_rendering_type;  // RenderingType; only ever moves down the fall-backs
    BITMAP* draw_target;           // screen, a back buffer, or video_pages[current_page]
    BITMAP* video_pages[3];
    int current_page;
    int refresh_rate;              // Hz; 60 when the driver reports none
    bool refresh_rate_guessed;
    bool back_buffer_is_screen_buffer;  // DoubleBuffered draws into the X11 driver's screen buffer
};

extern DisplayState display;
