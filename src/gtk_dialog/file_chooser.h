// The open-file chooser, with a picture of the selected file beside its list.
#pragma once

#include <cstddef>

struct SettingsWindow;

struct FileChoice {
    const char* title;
    const char* filter_name;
    const char* const* patterns;  // GTK's shell-style patterns, null-terminated
    const char* proposed;         // opened at this file when it exists, else in its folder
};

// True when the user chose a file whose full path fits in `out`.
bool choose_file(SettingsWindow* owner, const FileChoice& choice, char* out, size_t size);

// Tests choose instead of a person; null opens the chooser.
using FileChooserHook = bool (*)(const FileChoice& choice, char* out, size_t size);
void set_file_chooser_hook(FileChooserHook hook);
