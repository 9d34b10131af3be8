// A run's set-up and release, in order: image, mode, colours, prepared
// image, buffers, then the wave tables; shared by every role that draws.
#pragma once

// Allocates and prepares everything a run draws with; on failure the caller
// calls release_display (start_run does).
bool setup_display(bool full_screen, int width, int height, int depth);
// Frees whatever setup_display created; safe on a half-built state.
void release_display(bool full_screen);
// The colour table of a run without an image, the colour waves of the funky
// palette; a custom palette that cannot be read is shown on the error screen.
bool prepare_colours(int depth);

bool start_run(bool full_screen, int width, int height, int depth);
void end_run(bool full_screen);
// The prepared image's size, else the draw target's (square when confined).
void get_plasma_size(int* width, int* height);
