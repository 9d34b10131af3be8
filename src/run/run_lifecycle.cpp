// A run's life: begun for a target, built at its size, stepped, ended.
#include "run/run_lifecycle.h"

#include "run/frame_report.h"
#include "run/run_frame.h"
#include "run/run_setup.h"
#include "system/termination_signals.h"

// Carries a run through its life: begin_run makes the record unbuilt, reshape_run builds it,
// step_run draws frames, and end_run releases and frees it. The `built` flag decides whether there
// is anything to release.
PlasmaRun* begin_run(const Settings* settings, const RunTarget* target, Pacing pacing, int64_t now_ns)
{
    PlasmaRun* run = create_plasma_run(settings, target);
    start_frame_clock(&run->clock, pacing, now_ns);
    run->fps_count = 0;
    return run;
}

Reshaped reshape_run(PlasmaRun* run, int width, int height)
{
    if (run->built && width == run->built_width && height == run->built_height)
        return Reshaped::Kept;
    if (run->built)
        release_run(run);
    run->built = build_run(run, width > 0 ? width : 1, height > 0 ? height : 1);
    // The size asked for, not the clamped one: 0x0 builds as 1x1, and a second 0x0 is then Kept.
    run->built_width = width;
    run->built_height = height;
    return run->built ? Reshaped::Rebuilt : Reshaped::Failed;
}

bool step_run(PlasmaRun* run, int64_t now_ns)
{
    unsigned restarts = restart_requests();
    if (restarts != run->restarts_seen) {
        // Several requests since the last step make one restart, since the counts are only
        // compared.
        run->restarts_seen = restarts;
        restart_run(run, now_ns);
    }
    if (!run_frame(run, now_ns))
        return false;
    count_presented_frame();
    return true;
}

void unbuild_run(PlasmaRun* run)
{
    if (run->built)
        release_run(run);
    // Keeps end_run after unbuild_run from releasing twice.
    run->built = false;
}

void end_run(PlasmaRun* run)
{
    if (!run)
        return;
    unbuild_run(run);
    free_plasma_run(run);
}
