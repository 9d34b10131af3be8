// The plasma on a Wayland compositor: one overlay per output, each with its
// own plasma at its own size, until input ends it; or one ordinary window.
#pragma once

#include "backends/run_settings.h"

enum class WaylandSurfaces {
    Overlays,  // every output covered: lumivortex-saver --wayland, /s in a Wayland session
    Window,    // one ordinary window: lumivortex-saver --window without an X display
};

struct WaylandStart {
    WaylandSurfaces surfaces;
    RunSettings settings;
    const char* program;  // names the lines on stderr
    // The process goes on after the run (the settings window's Test): the
    // surfaces are torn down; otherwise they go with the process, soon.
    bool in_process;
};

// Starts the library with the settings as `start` says, runs, and stops it
// again. 0 after input, a signal or a closed surface; 1 when it could not
// run, with one line on stderr saying why.
int run_wayland(const WaylandStart& start);
