// The display of one run: buffering scheme, the bitmap drawn into, the pages,
// the refresh rate the tick timers run at.
#pragma once

#include <allegro.h>

struct DisplayState {
    int effective_rendering_type = 0;  // RenderingType; only ever moves down the fall-backs
    BITMAP* draw_target = nullptr;     // screen, a back buffer, or video_pages[current_page]
    BITMAP* video_pages[3] = {nullptr, nullptr, nullptr};
    int current_page = 0;
    int refresh_rate = 60;  // Hz; 60 when the driver reports none
    bool refresh_rate_guessed = false;
    int frame_rate_limit = 0;  // frames a second at most; 0 for none
    // Hz of the ticks that move time: the refresh rate, or the frame-rate
    // limit when lower, so that a limited run sleeps between its frames.
    int tick_rate = 60;
    bool screen_mode = false;  // drawn in a graphics mode of the library's own, not in memory for a window
    bool back_buffer_is_screen_buffer = false;  // DoubleBuffered draws into the X11 driver's screen buffer
    bool present_at_once = false;  // the next frame (the first) goes out without waiting for the retrace
};
