// One full-screen run and its main loop.
#pragma once

#include "run/plasma_run.h"

// 0 after a normal end, -1 when the run could not start.
int run_screensaver(bool library_started, bool open_ini, bool load_settings);

void main_loop(PlasmaRun* run);

void lower_priority();
void restore_priority();
