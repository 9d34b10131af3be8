// Choosing and setting the full-screen mode with its buffering scheme, and
// the error screen.
#pragma once

#include <allegro.h>

#include "display/mode_choice.h"

// The driver of every full-screen mode: Allegro's X11 full-screen driver.
const int FULL_SCREEN_DRIVER = GFX_XWINDOWS_FULLSCREEN;

bool set_mode_and_buffers(int driver, int width, int height);
// Sets `wanted`, or after a refusal (with the image resolution in use) a mode
// from the driver's list; (w, h, d) is then what is on the screen. False once
// the user has been told on the error screen, or the timers could not start.
bool choose_and_set_mode(const Settings* s, ScreenMode wanted, int* w, int* h, int* d);
// Destroys the first `count` video pages; null ones are skipped.
void destroy_pages(int count);
// The 640 x 480 magenta-on-black error screen; waits for input.
bool show_error_and_wait(const char* format, ...);
