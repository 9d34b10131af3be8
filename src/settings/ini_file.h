// Persistence of the settings in "lumivort.ini" (beside a copy run from
// its own folder, else in the user's configuration folder), through
// Allegro's configuration functions. Allegro must be running.
#pragma once

#include <cstddef>

#include "settings/settings.h"

const char INI_FILE_NAME[] = "lumivort.ini";

// The INI file's full path: in the user's configuration folder for a copy
// installed under /usr or /opt, or one whose folder cannot be written;
// beside the executable otherwise (a build, a user's own folder).
void ini_file_path(char* out, int size);

// The decision behind ini_file_path, on its own: given the executable's path,
// whether its folder is writable, and the user's configuration folder (null
// when there is none). Writes the INI file's path; beside the executable when
// there is no configuration folder.
void choose_ini_file_path(const char* exe_path, bool exe_folder_writable, const char* user_config_dir,
                          char* out, int size);

// Makes the INI file Allegro's configuration file, then loads `load_into`
// from it unless that is null. A missing file gives every default.
void select_ini_file(Settings* load_into);

// Writes `settings` to the INI file: a new file beside it, flushed to
// disk and renamed over it (through symbolic links, keeping its permission
// bits). Returns whether the file was really replaced; when it was not, the
// file keeps its old content. Either way the library's configuration is
// then the file's text in memory, never written back by the library.
bool save_settings(const Settings* settings);
// The same for the file at `path`.
bool save_settings_to(const Settings* settings, const char* path);

// Loads every field from its key (save false) or writes every field (save true).
void transfer_settings(Settings* settings, bool save);
