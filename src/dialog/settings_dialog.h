// The configuration role: the settings dialog over the program's settings.
#pragma once

#include <allegro.h>

struct Settings;

// What the dialog needs of the program around it.
struct DialogHost {
    // The full-screen run of "Test": 0 after a normal end, -1 when it could not start.
    int (*run_test)();
};

// Loads `settings` from the INI file and edits them; OK saves them, Cancel
// gives the loaded ones back; the host's Test runs with them as edited. 0
// after the dialog closed; -1 when the library, the mode list or a display
// was not to be had (no dialog is shown then). `parent` is the X window the
// dialog stays above (0: none).
int configure_settings(unsigned long parent, Settings* settings, const DialogHost& host);

// The dialog itself over `settings` and the given modes: 1 after OK, 0
// after Cancel, -1 without a display.
int run_settings_dialog(unsigned long parent, Settings* settings, const GFX_MODE_LIST* modes, const DialogHost& host);
