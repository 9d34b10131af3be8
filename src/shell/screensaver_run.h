// One full-screen run, and the start and end steps it shares with the preview.
#pragma once

// Frames drawn during the last ten tenths of a second (for the overlay).
extern int fps_count;

// 0 after a normal end, -1 when the run could not start.
int run_screensaver(bool library_started, bool open_ini, bool load_settings);

bool start_run(bool full_screen, int width, int height, int depth);
void end_run(bool full_screen);
void main_loop();
void get_plasma_size(int* width, int* height);

void lower_priority();
void restore_priority();
