// The open-file dialog behind both "Browse" buttons.
#pragma once

#include "win_dialogs/win_types.h"

const int BROWSE_BUFFER_SIZE = 261;

// `file_name` (BROWSE_BUFFER_SIZE characters) holds the current name on entry;
// a name that is no file is replaced by lv_patrn.png beside the executable.
// Non-zero when the user chose a file, whose full path is then in the buffer.
BOOL browse_for_image(char* file_name, HWND owner);
