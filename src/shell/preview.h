// The live preview inside a window given by its X window id.
#pragma once

#include "platform/win_types.h"

const UINT PREVIEW_TIMER_ID = 1;

// Returns the quit message's code (0); ends the process with 0 when the
// library or the run cannot start.
int run_preview(HWND parent);

// The procedure of the window class "sspreview".
LRESULT preview_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
