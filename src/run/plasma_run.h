// One run's plasma: everything its frames are drawn from, in records that
// the role creates, owns and frees. A process may hold several at once (one
// per Wayland output), so nothing here is shared between runs.
#pragma once

#include "colour/colour_table.h"
#include "display/display_state.h"
#include "display/run_control.h"
#include "display/run_failure.h"
#include "image/image_source.h"
#include "plasma/plasma_state.h"
#include "plasma/render_scratch.h"
#include "run/frame_clock.h"
#include "run/run_target.h"
#include "settings/settings.h"
#include "system/thread_pool.h"

struct PlasmaRun {
    Settings settings;  // the run's own copy, taken when it is created
    const RunTarget* target;  // what it is drawn for: the backend's mode, or memory
    RunFailure failure;       // why it could not be built, when it could not
    RunControl control;
    DisplayState display;
    ColourTable colours;
    SourceImage source;
    ColourSpaceImage image_record;  // the prepared image; its size is the plasma size when it holds pixels
    PlasmaState plasma;
    RenderScratch scratch;
    FrameClock clock;
    // Where the set-up spreads its work: the process's pool; null, the
    // caller's thread alone.
    ThreadPool* pool;
    int fps_count;  // frames drawn during the last ten tenths of a second (for the overlay)
    // Built by reshape_run at this size.
    bool built;
    int built_width, built_height;
    unsigned restarts_seen;  // the restart requests it has followed
};

// A run with `settings` for `target` and nothing built yet.
PlasmaRun* create_plasma_run(const Settings* settings, const RunTarget* target);
// After its release; null is allowed. Frees what the source keeps of the desktop.
void free_plasma_run(PlasmaRun* run);
