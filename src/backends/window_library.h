// The start and end that the roles drawing into windows or Wayland buffers
// share: the library without a screen, the termination signals, the run's
// priority.
#pragma once

#include "backends/run_settings.h"

// Starts the library (SYSTEM_NONE) with the INI file as its configuration
// and the settings loaded and adjusted as `settings` says, then catches the
// termination signals (after the library's own handlers, which would end
// the process at once), and sets its default palette and the windows' pixel
// layout. False when the library does not start.
bool start_window_library(const RunSettings& settings, void (*on_termination)());
// Lowers the priority when `settings` ask for it; true when it did.
bool lower_priority_if_asked(const Settings* settings);
// Restores the priority if `lowered`, lets the signals go, ends the library.
void end_window_library(bool lowered);
