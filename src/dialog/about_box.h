// The About box's texts: the program's version, the linked library's version and build, the name of the settings in use.
#pragma once

#include <string>

#include "settings/settings.h"

struct SettingsWindow;

struct AboutBoxTexts {
    std::string title;
    std::string version;
    std::string build;
    std::string settings_name;
};

AboutBoxTexts about_box_texts(const Settings& s);
// Shows the box over the settings window until it is closed.
void show_about_box(SettingsWindow* owner, const Settings& s);
