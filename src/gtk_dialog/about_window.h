// The About box: modal over the settings window; "Cool", Enter, Escape and
// the close box close it.
#pragma once

struct SettingsWindow;

struct AboutTexts {
    const char* title;          // "About Lumivortex (version ...)"
    const char* version;        // "Built using Allegro ..."
    const char* build;          // "with the ... build ..."
    const char* settings_name;  // "INI settings name: ..."
};

void show_about_window(SettingsWindow* owner, const AboutTexts& texts);
