// A run's set-up and release, in order: image, mode, colours, prepared
// image, buffers, then the image's conversion and the wave tables (side by
// side when the process has cores to spare); shared by every role that draws.
#pragma once

#include "run/plasma_run.h"

// Allocates and prepares everything a run draws with but the converted image
// and the wave tables, for its target at width x height (a target of its own
// mode chooses the size); on failure, with the run's failure set, the caller
// calls release_display (build_run does).
bool setup_display(PlasmaRun* run, int width, int height);
// Frees whatever setup_display created; safe on a half-built state.
void release_display(PlasmaRun* run);
// The colour table of a run without an image, the colour waves of the funky
// palette; a custom palette that cannot be read is the run's failure.
bool prepare_colours(PlasmaRun* run, int depth);

// setup_display, then the image's conversion and the wave tables; false,
// with nothing left built and the run's failure set, when it cannot.
bool build_run(PlasmaRun* run, int width, int height);
void release_run(PlasmaRun* run);
// The prepared image's size, else the draw target's (square when confined).
void get_plasma_size(const PlasmaRun* run, int* width, int* height);
