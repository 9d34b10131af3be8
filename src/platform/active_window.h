// Stand-in for GetActiveWindow: the X window that has the input focus,
// or 0 when there is no display or no focus window.
#pragma once

#include "platform/win_types.h"

HWND GetActiveWindow();
