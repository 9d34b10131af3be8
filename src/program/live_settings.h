// The settings the dialog edits and every role loads at its start. One per
// process: there is one INI file and one dialog; each run takes its own copy.
#pragma once

#include "settings/settings.h"

extern Settings live_settings;
