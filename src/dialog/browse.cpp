#include "dialog/browse.h"

#include <allegro.h>
#include <cstring>

#include "system/executable_path.h"
#include "win_dialogs/open_file_dialog.h"

static const char PATTERN_FILE[] = "lv_patrn.png";
static const char TITLE[] = "Choose an image to apply the plasma effect on";
static const char DESCRIPTION[] = "Image Files (*.BMP,*.PCX,*.LBM,*.TGA" ",*.JPEG,*.JPG,*.JPE" ",*.PNG" ")";
static const char PATTERNS[] = "*.BMP;*.PCX;*.LBM;*.TGA" ";*.JPG;*.JPE;*.JPEG" ";*.PNG";

BOOL browse_for_image(char* file_name, HWND owner)
{
    if (!exists(file_name)) {
        char exe[BROWSE_BUFFER_SIZE];
        if (!executable_path(exe, sizeof exe))
            exe[0] = '\0';
        replace_filename(file_name, exe, PATTERN_FILE, BROWSE_BUFFER_SIZE);
    }

    // Description, NUL, patterns, NUL, and a further NUL that ends the filter.
    char filter[512];
    memset(filter, 0, sizeof filter);
    memcpy(filter, DESCRIPTION, sizeof DESCRIPTION);
    memcpy(filter + sizeof DESCRIPTION, PATTERNS, sizeof PATTERNS);

    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file_name;
    ofn.nMaxFile = BROWSE_BUFFER_SIZE - 1;
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrTitle = TITLE;
    ofn.Flags = OFN_HIDEREADONLY;
    return GetOpenFileNameA(&ofn);
}
