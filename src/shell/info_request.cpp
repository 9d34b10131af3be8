/*
 * Decides from the first argument alone whether the program prints information instead of taking a
 * role, and holds the usage text for that.
 */
#include "shell/info_request.h"

#include <cstring>

const char LUMIVORTEX_USAGE[] =
    "Usage: lumivortex [/s | /c | /p ID | /a]\n"
    "       lumivortex --help | --version\n"
    "The Lumivortex plasma screensaver.\n"
    "\n"
    "  (nothing), /s  run full screen; a key, mouse movement or switch away ends it\n"
    "  /c             open the settings dialog\n"
    "  /p ID          draw a live preview inside the X window ID (decimal)\n"
    "  /a             the password-change request (nothing to change on Linux)\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "The switch may be '-' or '/' and the letter upper or lower case; only the\n"
    "letter counts. A window id follows it after a blank or a colon (/c:ID, /p ID).\n"
    "Settings come from ~/.config/lumivortex/lumivort.ini for a copy installed\n"
    "under /usr or /opt (or in a folder it cannot write), else from lumivort.ini\n"
    "beside the program.\n"
    "X11 screen-saver hosts start lumivortex-saver instead (lumivortex-saver --help).\n";

InfoRequest info_request(int argc, const char* const* argv)
{
    // The caller passes argv + 1, so with no arguments argv[0] is the terminating null pointer and
    // must not reach strcmp.
    if (argc < 1)
        return NoInfoRequest;
    // The whole string must match, case included: "-help" is neither form, so it falls through and
    // is read as a role.
    if (strcmp(argv[0], "--help") == 0 || strcmp(argv[0], "-h") == 0)
        return HelpRequest;
    if (strcmp(argv[0], "--version") == 0)
        return VersionRequest;
    return NoInfoRequest;
}
