// The plasma on a Wayland compositor: one overlay per output, each with its
// own plasma at its own size, until input ends it; or one ordinary window.
#pragma once

struct SaverOptions;

enum WaylandRunKind {
    WaylandOverlays,  // lumivortex-saver --wayland, /s in a Wayland session
    WaylandWindow,    // lumivortex-saver --window without an X display
};

// Starts the library (with the INI file and its settings as asked), puts
// lumivortex-saver's `overrides` (null for none) into those settings, runs,
// and stops it again. 0 after input, a signal or a closed surface; 1 when
// it could not run, with one line on stderr (prefixed by `program`) saying why.
// `in_process` (the dialog's Test) tears the surfaces down for the process
// to go on; otherwise the process ends soon after, and they go with it.
int run_wayland(WaylandRunKind kind, bool open_ini, bool load_settings, const SaverOptions* overrides, const char* program,
                bool in_process = false);
