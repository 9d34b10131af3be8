// Choosing and setting the full-screen mode with its buffering scheme, and
// the error screen.
#pragma once

#include <allegro.h>
#include <string>

#include "display/display_state.h"
#include "display/run_control.h"
#include "display/mode_choice.h"
#include "display/run_failure.h"

// The driver of every full-screen mode: Allegro's X11 full-screen driver.
const int FULL_SCREEN_DRIVER = GFX_XWINDOWS_FULLSCREEN;

// Sets `wanted`, or after a refusal (with the image resolution in use) a mode
// from the driver's list; (w, h, d) is then what is on the screen. The timers
// started are the control's. False with `failure` set when no mode could be
// set or the timers could not start.
bool choose_and_set_mode(DisplayState* display, RunControl* control, const Settings* s, ScreenMode wanted, int* w,
                         int* h, int* d, RunFailure* failure);
// Destroys the first `count` video pages; null ones are skipped.
void destroy_pages(DisplayState* display, int count);
// The 640 x 480 magenta-on-black error screen of a run that could not start:
// the failure's line goes to stderr first, after the program's name; then,
// where it has a screen text, the screen shows it until input or the
// control's close request. False when no screen was shown.
bool show_failure_and_wait(RunControl* control, const RunFailure& failure);
