// Browsing for the image or palette file.
#include "dialog/browse.h"

#include <allegro.h>

#include "gtk_dialog/file_chooser.h"
#include "system/executable_path.h"

static const char PATTERN_FILE[] = "lv_patrn.png";
static const char TITLE[] = "Choose an image to apply the plasma effect on";
// Only a label: the filtering is done by PATTERNS, so a new file type has to be added to both.
static const char DESCRIPTION[] = "Image Files (*.BMP,*.PCX,*.LBM,*.TGA,*.JPEG,*.JPG,*.JPE,*.PNG)";
// GTK's patterns heed case: every letter in both.
static const char* const PATTERNS[] = {"*.[bB][mM][pP]", "*.[pP][cC][xX]", "*.[lL][bB][mM]",     "*.[tT][gG][aA]",
                                       "*.[jJ][pP][gG]", "*.[jJ][pP][eE]", "*.[jJ][pP][eE][gG]", "*.[pP][nN][gG]",
                                       nullptr};

// The header's extern declarations give these constants external linkage; a namespace-scope const
// would otherwise be private to its source file.
const char MISSING_FILE_TITLE[] = "Just a friendly little warning";
const char MISSING_FILE_TEXT[] = "The file does not exist\nEither change the file-name or change the image-source.";

bool image_file_exists(const char* name) { return exists(name) != 0; }

void proposed_file(const char* name, char* out, int size)
{
    if (image_file_exists(name)) {
        ustrzcpy(out, size, name);
        return;
    }
    char exe[FILE_NAME_SIZE];
    // Without a path the empty string leaves replace_filename no directory to keep, and the
    // proposal is the bare lv_patrn.png.
    if (!executable_path(exe, sizeof exe))
        exe[0] = '\0';
    replace_filename(out, exe, PATTERN_FILE, size);
}

bool browse_for_image(SettingsWindow* owner, const char* name, char* out)
{
    char proposed[FILE_NAME_SIZE];
    proposed_file(name, proposed, sizeof proposed);
    // The proposed name lives in this call's own buffer, so the FileChoice is valid only until
    // choose_file returns.
    return choose_file(owner, FileChoice{TITLE, DESCRIPTION, PATTERNS, proposed}, out, FILE_NAME_SIZE);
}
