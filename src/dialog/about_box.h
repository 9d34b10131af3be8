// The About box (dialog 107).
#pragma once

#include "win_dialogs/dialog_manager.h"

INT_PTR about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
