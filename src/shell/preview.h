// The live preview inside a window given by its X window id.
#pragma once

#include "platform/win_types.h"

const UINT PREVIEW_TIMER_ID = 1;

int run_preview(HWND parent);
