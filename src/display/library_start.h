// The common start of Allegro for every role, with the INI file optionally
// selected and settings optionally loaded from it.
#pragma once

#include "settings/settings.h"

// SYSTEM_AUTODETECT or SYSTEM_NONE; false when the library does not start.
// `load_into`, unless null, is loaded from the INI file.
bool start_library(bool autodetect_system, bool open_ini, Settings* load_into);
