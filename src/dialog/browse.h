// Browsing for the image or palette file, and the check of a file's name.
#pragma once

#include "settings/settings.h"

struct SettingsWindow;

// The file that the chooser proposes for the field's name: the name itself
// when it is a file, else lv_patrn.png beside the executable.
void proposed_file(const char* name, char* out, int size);
// Opens the chooser over the window; true when the user chose a file, whose
// full path is then in `out` (FILE_NAME_SIZE characters).
bool browse_for_image(SettingsWindow* owner, const char* name, char* out);

// Whether a plain file of that name exists, as the full-screen run will look for it.
bool image_file_exists(const char* name);
extern const char MISSING_FILE_TITLE[];
extern const char MISSING_FILE_TEXT[];
