// What a run is drawn for, supplied by the backend that shows its frames:
// memory that a window's or an output's backend puts on the screen itself
// (memory_target), or a graphics mode of the library's own (the full-screen
// backend's). The run core calls it at the points where they differ.
#pragma once

#include "colour/image_builders.h"

struct PlasmaRun;

// The size and colour depth a run draws at.
struct TargetMode {
    int width, height, depth;
};

// What the screen shows while a run is prepared.
enum class PreparationView {
    SourceImage,  // the fitted source image, centred
    WaitLine,     // a line asking to wait while the image is built
    Black,        // nothing: the first frame follows
};

struct RunTarget {
    void* context;
    // Before the source image is read.
    void (*begin)(void* context, PlasmaRun* run);
    // Given the source image, the mode the run would draw at (in: the size
    // the caller asked for, at 32 bpp), and whether setting it takes long
    // enough to build the wave tables beside it.
    void (*plan)(void* context, PlasmaRun* run, TargetMode* mode, bool* work_beside);
    // Sets the planned mode; `mode` becomes what the run draws at, and the
    // display's rates are set. False with the run's failure set.
    bool (*open)(void* context, PlasmaRun* run, TargetMode* mode);
    // Shows how the preparation goes; null where nothing is shown.
    void (*show)(void* context, PlasmaRun* run, PreparationView view, const TargetMode& mode);
    // Makes the display's draw target (and pages). `covered`: the plasma
    // draws every pixel of the first frame. False with the run's failure set.
    bool (*make_buffers)(void* context, PlasmaRun* run, const TargetMode& mode, bool covered);
    // Undoes make_buffers and open; safe on a half-built run.
    void (*close)(void* context, PlasmaRun* run);
    // What stops the preparation.
    CancelTest (*cancel)(void* context, PlasmaRun* run);
    // Around the drawing of each frame; null where the backend puts the
    // draw target on the screen itself.
    void (*begin_frame)(void* context, PlasmaRun* run);
    void (*present_frame)(void* context, PlasmaRun* run);
    // Draws the frame elsewhere than the processor (the GPU) from the run's
    // field sources, colour table and image; null where the processor draws
    // the field and the frame into the draw target.
    void (*render_frame)(void* context, PlasmaRun* run);
};

// Memory of the run's own, at the size asked for, 32 bpp, for a backend
// that puts (or lends) it to its window or output itself.
const RunTarget* memory_target();
