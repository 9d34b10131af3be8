/*
 * Creates and frees a run that holds its own settings copy and colour table, separate from the
 * caller's settings.
 */
#include "shell/plasma_run.h"

PlasmaRun* create_plasma_run(const Settings* settings)
{
    PlasmaRun* run = new PlasmaRun();
    construct_settings(&run->settings);
    assign_settings(&run->settings, settings);
    init_colour_table(&run->colours);
    return run;
}

void free_plasma_run(PlasmaRun* run)
{
    if (!run)
        return;
    release_colour_table(&run->colours);
    delete run;
}
