// One full-screen run and its main loop.
#pragma once

// Frames drawn during the last ten tenths of a second (for the overlay).
extern int fps_count;

// 0 after a normal end, -1 when the run could not start.
int run_screensaver(bool library_started, bool open_ini, bool load_settings);

void main_loop();

void lower_priority();
void restore_priority();
