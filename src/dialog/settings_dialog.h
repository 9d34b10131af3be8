// The configuration role: the settings dialog (dialog 105).
#pragma once

#include "platform/dialog_manager.h"

// 0 after the dialog closed; -1 when the library, the mode list or the
// dialog itself was not to be had (no dialog is shown then).
int configure_settings(HWND parent);

INT_PTR settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Puts every field of the live settings into the controls and sets every
// enable state; on opening and after "Restore Defaults".
void fill_settings_dialog(HWND dialog);
