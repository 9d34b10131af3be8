// The configuration role: the settings dialog.
#pragma once

#include "platform/win_types.h"

// 0 after the dialog closed; -1 when the library or the mode list was not to be had.
int configure_settings(HWND parent);
