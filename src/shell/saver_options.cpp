#include "shell/saver_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

const char SAVER_USAGE[] =
    "Usage: lumivortex-saver [options]\n"
    "Draws the Lumivortex plasma into a window, for X11 screen-saver hosts.\n"
    "\n"
    "  -root, --root               draw into $XSCREENSAVER_WINDOW, else the root window\n"
    "  -window-id, --window-id ID  draw into the window ID (decimal, or hexadecimal with 0x)\n"
    "  -window, --window           open a 16:9 window of its own, 1280 x 720 or 3/4 of a smaller\n"
    "                              screen (q or Escape ends it)\n"
    "  --wayland                   cover every output of a Wayland compositor (sway, KDE...);\n"
    "                              any input ends it\n"
    "  -fps, --fps                 show the statistics overlay\n"
    "  -h, --help                  show this text\n"
    "  -version, --version         show the version\n"
    "\n"
    "Settings come from lumivort.ini, as edited with 'lumivortex /c'.\n";

bool parse_window_id(const char* text, unsigned long* id)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    int base = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    unsigned long long v = strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || end == text || v == 0 || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    *id = (unsigned long)v;
    return true;
}

// "-name" and "--name" are the same option.
static bool is_option(const char* arg, const char* name)
{
    if (arg[0] != '-')
        return false;
    const char* p = arg + 1;
    if (*p == '-')
        p++;
    return strcmp(p, name) == 0;
}

SaverOptions parse_saver_options(int argc, const char* const* argv)
{
    SaverOptions o;
    o.target = SaverIntoRoot;
    o.window_id = 0;
    o.show_fps = false;
    o.help = false;
    o.version = false;
    for (int i = 0; i < argc; i++) {
        const char* a = argv[i];
        if (is_option(a, "root")) {
            o.target = SaverIntoRoot;
        } else if (is_option(a, "window")) {
            o.target = SaverOwnWindow;
        } else if (is_option(a, "window-id")) {
            if (i + 1 >= argc || !parse_window_id(argv[i + 1], &o.window_id)) {
                o.error = std::string("bad or missing window id after ") + a;
                return o;
            }
            o.target = SaverIntoWindowId;
            i++;
        } else if (is_option(a, "wayland")) {
            o.target = SaverOnWayland;
        } else if (is_option(a, "fps")) {
            o.show_fps = true;
        } else if (is_option(a, "h") || is_option(a, "help")) {
            o.help = true;
        } else if (is_option(a, "version")) {
            o.version = true;
        } else {
            o.error = std::string("unknown option ") + a;
            return o;
        }
    }
    return o;
}

void own_window_size(int screen_width, int screen_height, int* width, int* height)
{
    int w = std::min({OWN_WINDOW_WIDTH, screen_width * 3 / 4, screen_height * 3 / 4 * 16 / 9});
    w -= w % 16;  // keeps the height whole
    *width = std::max(w, 16);
    *height = *width * 9 / 16;
}
