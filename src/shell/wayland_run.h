// The plasma on a Wayland compositor: one overlay per output, each with its
// own plasma at its own size, until input ends it; or one ordinary window.
#pragma once

enum WaylandRunKind {
    WaylandOverlays,  // lumivortex-saver --wayland, /s in a Wayland session
    WaylandWindow,    // lumivortex-saver --window without an X display
};

// Starts the library (with the INI file and its settings as asked), runs,
// and stops it again. 0 after input, a signal or a closed surface; 1 when
// it could not run, with one line on stderr (prefixed by `program`) saying why.
// `in_process` (the dialog's Test) tears the surfaces down for the process
// to go on; otherwise the process ends soon after, and they go with it.
int run_wayland(WaylandRunKind kind, bool open_ini, bool load_settings, bool show_fps, const char* program,
                bool in_process = false);
