// The command line of lumivortex-saver, in the conventions of the X11
// screen-saver hosts (XScreenSaver, xsecurelock, the MATE and Xfce savers),
// and the settings it overrides for one run.
#pragma once

#include <string>

#include "backends/run_settings.h"

struct Settings;

enum SaverTarget {
    SaverIntoWindowId = 1,  // -window-id ID
    SaverIntoRoot,          // -root: $XSCREENSAVER_WINDOW, else the real root
    SaverOwnWindow,         // -window: a top-level window of our own
    SaverOnWayland,         // --wayland: an overlay on every output of a Wayland compositor
};

// A choice the command line did not make keeps the value of lumivort.ini.
const int NOT_GIVEN = 0;

struct SaverOptions {
    int target = SaverIntoRoot;
    unsigned long window_id = 0;  // for SaverIntoWindowId
    int idle_seconds = 0;  // --idle: wait for this much idleness, cover, and again; 0 when not given
    bool show_fps = false;
    bool help = false;
    bool version = false;

    // Overrides of the loaded settings, NOT_GIVEN where there is none.
    int image_source = NOT_GIVEN;  // an ImageSource
    std::string image_file;        // with ImageFile
    int palette_source = NOT_GIVEN;  // a PaletteSource
    std::string palette_file;        // with CustomPalette
    int colour_space = NOT_GIVEN;    // a ColourSpace: the image's and the funky palette's
    bool speed_given = false;
    float speed = 0;                 // GlobalSpeed
    int intensity_wrap = NOT_GIVEN;  // 1 wraps, -1 does not
    int intensity = -1;              // 0 ... 255, -1 when not given
    int frame_rate = -1;             // FrameRate: 0, or LOWEST_FRAME_RATE ... HIGHEST_FRAME_RATE; -1 when not given

    std::string error;  // set when the command line is not understood: the line after "lumivortex-saver: "
};

extern const char SAVER_USAGE[];

// Reads the arguments (without the program name). Without a target option the
// saver draws into the root window, as hosts that pass nothing expect. Image
// and palette files must exist. The first option not understood ends the
// reading with the error set; --help and --version end it too, as in GNU programs.
SaverOptions parse_saver_options(int argc, const char* const* argv);

// Puts the options' overrides (the frame-rate overlay included) into the
// settings just loaded. They are never saved.
void apply_saver_overrides(const SaverOptions& options, Settings* settings);
// A backend's settings: `settings` loaded from the INI file, then the
// options' overrides; `options` must outlive the run.
RunSettings saver_run_settings(const SaverOptions& options, Settings* settings);

// The longest --idle: a day, in seconds.
const int LONGEST_IDLE_SECONDS = 86400;

// A window id in decimal or in hexadecimal with 0x; false when it is not one.
bool parse_window_id(const char* text, unsigned long* id);

// The window of our own: 16:9, 1280 x 720 when the screen has room, else
// at most three quarters of the screen's width and height.
const int OWN_WINDOW_WIDTH = 1280;  // by 720
void own_window_size(int screen_width, int screen_height, int* width, int* height);
