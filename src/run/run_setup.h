// A run's set-up and release, in order: image, mode, colours, prepared
// image, buffers, then the image's conversion and the wave tables (side by
// side when the process has cores to spare); shared by every role that draws.
#pragma once

#include "run/plasma_run.h"

// Allocates and prepares everything a run draws with but the converted image
// and the wave tables; on failure the caller calls release_display
// (start_run does).
bool setup_display(PlasmaRun* run, bool full_screen, int width, int height, int depth);
// Frees whatever setup_display created; safe on a half-built state.
void release_display(PlasmaRun* run, bool full_screen);
// The colour table of a run without an image, the colour waves of the funky
// palette; a custom palette that cannot be read is shown on the error screen.
bool prepare_colours(PlasmaRun* run, int depth);

bool start_run(PlasmaRun* run, bool full_screen, int width, int height, int depth);
void end_run(PlasmaRun* run, bool full_screen);
// The prepared image's size, else the draw target's (square when confined).
void get_plasma_size(const PlasmaRun* run, int* width, int* height);
