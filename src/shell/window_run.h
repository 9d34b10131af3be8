// A run drawn into an X window (the preview, the saver): one record, four
// steps (init, draw one frame, reshape, free) and the loop that drives them
// from X events, a frame deadline and the termination signals.
#pragma once

#include <cstdint>

#include "run/pacing.h"
#include "run/plasma_run.h"
#include "x11/run_window.h"

enum WindowKind {
    ChildOfWindow,      // a child of `window` (the preview area)
    ApplicationWindow,  // a top-level window of our own
    ForeignWindow,      // `window` itself, which someone else owns
    CoverWindow,        // a window of our own over the whole screen; any input ends it
};

struct WindowRunStart {
    WindowKind kind;
    unsigned long window;  // the parent, or the foreign window
    const char* name;      // the class name (and title) of a window of ours
    int width, height;
    Pacing pacing;  // PreviewPacing or RealTimePacing
};

enum WindowRunStartResult {
    WindowRunStarted,
    PlasmaFailed,  // the plasma could not be prepared (image or palette file)
    WindowFailed,  // the window could not be made or used
};

struct WindowRun {
    RunWindow window;
    PlasmaRun* run;       // from init_window_run to free_window_run
    bool resize_pending;  // the window changed size; the plasma follows before the next frame
    bool visible;
    int64_t period_ns;
    int64_t next_frame_ns;
    bool powered_down;           // a cover's monitor is in a DPMS power-saving level
    int64_t next_power_check_ns;
};

// One per process: a preview or a saver draws into one window.
extern WindowRun window_run;

// Prepares the plasma at start.width x start.height, then makes or adopts
// the window (so that a desktop read during the preparation never shows a
// window of ours).
WindowRunStartResult init_window_run(const WindowRunStart& start);
// One step of the run, then the frame put into the window.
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
