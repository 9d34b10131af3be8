// A run drawn into an X window (the preview, the saver): one record, four
// steps (init, draw one frame, reshape, free) and the loop that drives them
// from X events, a frame deadline and the termination signals.
#pragma once

#include <cstdint>

#include "shell/fps_ring.h"
#include "shell/plasma_run.h"
#include "x11/run_window.h"

enum WindowPacing {
    PreviewPacing,   // a frame every 15 ms, 1.111111 ticks each however late
    RealTimePacing,  // a frame per refresh of the monitor, time as it passes
};

enum WindowKind {
    ChildOfWindow,      // a child of `window` (the preview area)
    ApplicationWindow,  // a top-level window of our own
    ForeignWindow,      // `window` itself, which someone else owns
};

struct WindowRunStart {
    WindowKind kind;
    unsigned long window;  // the parent, or the foreign window
    const char* name;      // the class name (and title) of a window of ours
    int width, height;
    WindowPacing pacing;
};

enum WindowRunStartResult {
    WindowRunStarted,
    PlasmaFailed,  // the plasma could not be prepared (image or palette file)
    WindowFailed,  // the window could not be made or used
};

struct WindowRun {
    RunWindow window;
    PlasmaRun* run;       // from init_window_run to free_window_run
    WindowPacing pacing;
    bool running;         // a plasma is set up for the window's size
    int built_width, built_height;
    bool resize_pending;  // the window changed size; the plasma follows before the next frame
    bool visible;
    bool first_frame;     // drawn as prepared, before any time has passed
    int64_t period_ns;
    int64_t next_frame_ns;
    int64_t last_frame_ns;
    FpsRing fps;
    int64_t next_tenth_ns;
};

// One per process: a preview or a saver draws into one window.
extern WindowRun window_run;

// Prepares the plasma at start.width x start.height, then makes or adopts
// the window (so that a desktop read during the preparation never shows a
// window of ours).
WindowRunStartResult init_window_run(const WindowRunStart& start);
// Advances time by the pacing's rule, draws one frame and puts it.
void draw_window_run(int64_t now_ns);
// Builds the plasma again for the window's new size; false when it cannot.
bool reshape_window_run(int width, int height);
// Releases the plasma, then the window.
void free_window_run();

// Runs until the window ends or a termination signal comes: 0, or 1 when
// the plasma could not follow a new size.
int run_window_loop();

// Makes the next run_window_loop end as soon as it looks; safe in signal context.
void end_window_run_soon();
