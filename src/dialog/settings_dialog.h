// The configuration role: the settings dialog over the live settings.
#pragma once

#include <allegro.h>

// What the dialog needs of the program around it.
struct DialogHost {
    // The full-screen run of "Test": 0 after a normal end, -1 when it could not start.
    int (*run_test)();
};

// 0 after the dialog closed; -1 when the library, the mode list or a
// display was not to be had (no dialog is shown then). `parent` is the X
// window the dialog stays above (0: none).
int configure_settings(unsigned long parent, const DialogHost& host);

// The dialog itself over the live settings and the given modes: 1 after OK,
// 0 after Cancel, -1 without a display.
int run_settings_dialog(unsigned long parent, const GFX_MODE_LIST* modes, const DialogHost& host);
