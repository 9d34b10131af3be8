// A run's records: created with a copy of the settings, freed with what they hold.
#include "run/plasma_run.h"

#include "system/termination_signals.h"

PlasmaRun* create_plasma_run(const Settings* settings, const RunTarget* target)
{
    PlasmaRun* run = new PlasmaRun();
    run->target = target;
    run->restarts_seen = restart_requests();
    construct_settings(&run->settings);
    assign_settings(&run->settings, settings);
    init_colour_table(&run->colours);
    init_source_image(&run->source);
    run->pool = process_thread_pool();
    init_colour_space_image(&run->image_record);
    return run;
}

void free_plasma_run(PlasmaRun* run)
{
    if (!run)
        return;
    release_colour_table(&run->colours);
    forget_desktop_capture(&run->source);
    delete run;
}
