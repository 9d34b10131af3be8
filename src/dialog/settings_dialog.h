// The configuration role: the settings dialog (dialog 105).
#pragma once

#include "win_dialogs/dialog_manager.h"

// What the dialog needs of the program around it.
struct DialogHost {
    HINSTANCE instance;
    // The full-screen run of "Test": 0 after a normal end, -1 when it could not start.
    int (*run_test)();
};

// 0 after the dialog closed; -1 when the library, the mode list or the
// dialog itself was not to be had (no dialog is shown then).
int configure_settings(HWND parent, const DialogHost& host);

INT_PTR settings_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Puts every field of the live settings into the controls and sets every
// enable state; on opening and after "Restore Defaults".
void fill_settings_dialog(HWND dialog);
