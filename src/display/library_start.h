// The common start of Allegro for every role, with the INI file optionally
// selected and the settings optionally loaded from it.
#pragma once

// SYSTEM_AUTODETECT or SYSTEM_NONE; false when the library does not start.
bool start_library(bool autodetect_system, bool open_ini, bool load_settings);
