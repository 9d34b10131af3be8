// Persistence of the live settings in "lumivort.ini" beside the executable,
// through Allegro's configuration functions. Allegro must be running.
#pragma once

#include <cstddef>

const char INI_FILE_NAME[] = "lumivort.ini";

// The INI file's full path: the executable's path with its file name replaced.
void ini_file_path(char* out, int size);

// Makes the INI file Allegro's configuration file, then loads the live
// settings from it when `load` is set. A missing file gives every default.
void select_ini_file(bool load);

// Writes the live settings to the INI file. Returns whether the file was
// really written; when it was not, the file keeps its old content.
bool save_settings();

// Loads every field from its key (save false) or writes every field (save true).
void transfer_settings(bool save);
