// Choosing and setting the full-screen mode with its buffering scheme, and
// the error screen.
#pragma once

#include <allegro.h>
#include <string>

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
// control's close request. `line` goes to stderr first, after the program's
// name, in every run, those without an error screen too. False at once for
// a control that wants no screen.
bool show_error_and_wait(RunControl* control, const std::string& line, const char* format, ...);

// The stderr lines about a file of the run (`kind`: "image file", "palette
// file"): one that is not there, with the system's reason; one that is there
// but did not load, with the system's reason when it cannot be opened, else
// what is wrong with it (larger than `most_bytes`, or no picture at all).
std::string missing_file_line(const char* kind, const char* name);
std::string unreadable_file_line(const char* kind, const char* name, long most_bytes);
