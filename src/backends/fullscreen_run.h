// The full-screen run (lumivortex /s, the settings window's Test): the
// library's own graphics mode over the X screen, its ticks, its input.
#pragma once

#include "backends/run_settings.h"

// Starts the library with the INI file as its configuration, runs until
// input, ends the library. 0 after a normal end, -1 when the run could not
// start (its reason on the error screen and stderr).
int run_fullscreen(const RunSettings& settings);

