// The command line of lumivortex-saver, in the conventions of the X11
// screen-saver hosts (XScreenSaver, xsecurelock, the MATE and Xfce savers).
#pragma once

#include <string>

enum SaverTarget {
    SaverIntoWindowId = 1,  // -window-id ID
    SaverIntoRoot,          // -root: $XSCREENSAVER_WINDOW, else the real root
    SaverOwnWindow,         // -window: a top-level window of our own
    SaverOnWayland,         // --wayland: an overlay on every output of a Wayland compositor
};

struct SaverOptions {
    int target;
    unsigned long window_id;  // for SaverIntoWindowId
    bool show_fps;
    bool help;
    bool version;
    std::string error;  // set when the command line is not understood
};

extern const char SAVER_USAGE[];

// Reads the arguments (without the program name). Without a target option the
// saver draws into the root window, as hosts that pass nothing expect.
SaverOptions parse_saver_options(int argc, const char* const* argv);

// A window id in decimal or in hexadecimal with 0x; false when it is not one.
bool parse_window_id(const char* text, unsigned long* id);

// The window of our own: 16:9, 1280 x 720 when the screen has room, else
// at most three quarters of the screen's width and height.
const int OWN_WINDOW_WIDTH = 1280;  // by 720
void own_window_size(int screen_width, int screen_height, int* width, int* height);
