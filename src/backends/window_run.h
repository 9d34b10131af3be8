// A run drawn into an X window (the preview, the saver): one record, four
// steps (init, draw one frame, reshape, free) and the loop that drives them
// from X events, a frame deadline and the termination signals.
#pragma once

#include <cstdint>
#include <vector>

#include "gpu/gpu_window.h"
#include "run/pacing.h"
#include "run/plasma_run.h"
#include "x11/target_window.h"

enum WindowKind {
    ChildOfWindow,      // a child of `window` (the preview area)
    ApplicationWindow,  // a top-level window of our own
    ForeignWindow,      // `window` itself, which someone else owns
    CoverWindow,        // a window of our own over the whole screen, a plasma per monitor; any input ends it
};

struct WindowRunStart {
    const Settings* settings;  // each plasma takes its own copy
    WindowKind kind;
    unsigned long window;  // the parent, or the foreign window
    const char* name;      // the class name (and title) of a window of ours
    int width, height;
    Pacing pacing;  // PreviewPacing or RealTimePacing
};

enum class WindowRunStartResult {
    Started,
    PlasmaFailed,  // a plasma could not be built: the run's failure says why
    WindowFailed,  // the window could not be made or used
};

// One plasma and the part of the window it fills.
struct WindowPlasma {
    PlasmaRun* run;
    int x, y, width, height;
};

struct WindowRun {
    TargetWindow window;
    // From init_window_run to free_window_run: one over the whole window, or
    // on a cover one per monitor, each of its monitor's size.
    std::vector<WindowPlasma> plasmas;
    bool whole_window;    // one plasma fills the window and follows its size
    RunFailure failure;   // why a plasma could not be built (PlasmaFailed, or the loop's 1)
    bool resize_pending;  // the window changed size; the plasma follows before the next frame
    bool visible;
    int64_t period_ns;
    int64_t next_frame_ns;
    bool powered_down;           // a cover's monitor is in a DPMS power-saving level
    int64_t next_power_check_ns;
    GpuWindow* gpu;  // the plasma drawn on the GPU into the window; null: by the processor
};

// Prepares the plasma at start.width x start.height (a cover's at each
// monitor's size), then makes or adopts the window (so that a desktop read
// during the preparation never shows a window of ours).
WindowRunStartResult init_window_run(WindowRun* window_run, const WindowRunStart& start);
// One step of each plasma, then the frame put into the window.
void draw_window_run(WindowRun* window_run, int64_t now_ns);
// Builds the plasma again for the window's new size; false when it cannot.
// A cover's plasmas stay at their monitors.
bool reshape_window_run(WindowRun* window_run, int width, int height);
// Releases the plasmas, then the window.
void free_window_run(WindowRun* window_run);

// Runs until the window ends or a termination signal comes: 0, or 1 when
// the plasma could not follow a new size.
int run_window_loop(WindowRun* window_run);

// Makes the next run_window_loop end as soon as it looks; safe in signal context.
void end_window_run_soon();
