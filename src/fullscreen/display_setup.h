// Choosing and setting the full-screen mode with its buffering scheme, and
// the error screen.
#pragma once

#include <allegro.h>

#include "display/display_state.h"
#include "display/run_control.h"
#include "fullscreen/mode_choice.h"

// The driver of every full-screen mode: Allegro's X11 full-screen driver.
const int FULL_SCREEN_DRIVER = GFX_XWINDOWS_FULLSCREEN;

// The timers started are the control's.
bool set_mode_and_buffers(DisplayState* display, RunControl* control, int driver, int width, int height);
// Sets `wanted`, or after a refusal (with the image resolution in use) a mode
// from the driver's list; (w, h, d) is then what is on the screen. False once
// the user has been told on the error screen, or the timers could not start.
bool choose_and_set_mode(DisplayState* display, RunControl* control, const Settings* s, ScreenMode wanted, int* w,
                         int* h, int* d);
// Destroys the first `count` video pages; null ones are skipped.
void destroy_pages(DisplayState* display, int count);
// The 640 x 480 magenta-on-black error screen; waits for input, or the
// control's close request. False at once for a control that wants none.
bool show_error_and_wait(RunControl* control, const char* format, ...);
