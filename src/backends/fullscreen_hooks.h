// Allegro's timers, close button and display switch, and the termination
// signals, call functions that take no context. They reach the run control
// of the one full-screen run through one pointer: a process has at most one
// such run, since the library has one screen.
#pragma once

#include "display/run_control.h"

// Set before any of the hooks below is handed to the library, cleared after
// the last is taken back; null when no full-screen run is on.
extern RunControl* fullscreen_control;

// Makes `control` the full-screen run's, with its tick callbacks.
void attach_fullscreen_control(RunControl* control);
void detach_fullscreen_control();

void on_frame_tick();
void on_close_button();
void on_switch_out();
