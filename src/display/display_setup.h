// Choosing and setting the graphics mode, the buffering scheme, the colours
// of the plasma without an image, and the error screen.
#pragma once

#include <allegro.h>

// The full-screen driver: Allegro's X11 full-screen driver stands where the
// accelerated DirectX driver stood.
const int GFX_DIRECTX_ACCEL = GFX_XWINDOWS_FULLSCREEN;

bool setup_display(bool full_screen, int width, int height, int depth);
// Frees whatever setup_display created; safe on a half-built state.
void release_display(bool full_screen);
bool set_mode_and_buffers(int driver, int width, int height);
bool prepare_colours(int depth);
// The 640 x 480 magenta-on-black error screen; waits for input.
bool show_error_and_wait(const char* format, ...);
