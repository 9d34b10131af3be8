// The About box: modal over the settings window; "Cool", Enter and the close
// box close it, Escape does not.
#pragma once

struct SettingsWindow;

struct AboutTexts {
    const char* version;        // "Built using Allegro ..."
    const char* build;          // "with the ... build ..."
    const char* settings_name;  // "INI settings name: ..."
};

void show_about_window(SettingsWindow* owner, const AboutTexts& texts);
