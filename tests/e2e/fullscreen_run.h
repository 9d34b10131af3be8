// Helpers for driving a full-screen run of the real executable under Xvfb.
#pragma once

#include <allegro.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

// The program copied into a folder of its own, with its INI file beside it.
// The single-instance lock lives in that folder too, so runs of different
// tests do not see each other. Unless asked, the run keeps the normal
// scheduling class: in the idle class it draws nothing while other tests
// keep both processors busy.
struct SaverCopy {
    TempDir dir;
    std::string exe;
    TestProcess process;

    explicit SaverCopy(const std::string& ini_extra = "", bool idle_class = false)
    {
        exe = dir.install_executable(LUMIVORTEX_EXE);
        dir.write("lumivort.ini", std::string("[PROGRAMSETTINGS]\nUseIdlePriorityClass = ") +
                                      (idle_class ? "1" : "0") + "\n[IMAGESETTINGS]\nImageSource = 1\n" +
                                      ini_extra);
    }
    void start(const std::string& display, const std::string& lock_dir = "")
    {
        process.start({exe, "/s"}, display, {"XDG_RUNTIME_DIR=" + (lock_dir.empty() ? dir.path : lock_dir)});
    }
};

inline bool wait_until(double seconds, const std::function<bool()>& condition)
{
    double deadline = now_seconds() + seconds;
    for (;;) {
        if (condition())
            return true;
        if (now_seconds() >= deadline)
            return false;
        sleep_seconds(0.05);
    }
}

inline int xdotool(const std::string& display, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, display, 10.0);
}

// Many colours in the rectangle: something like the plasma is shown there.
inline bool shows_plasma(const Capture& c, int x, int y, int w, int h)
{
    return c.ok() && c.crop(x, y, w, h).distinct_colours(64) >= 32;
}

// Nobody holds the keyboard: a new client can grab it.
inline bool keyboard_is_free(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    bool free = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess;
    XUngrabKeyboard(d, CurrentTime);
    XCloseDisplay(d);
    return free;
}

// The pixels Allegro's 8 x 8 font sets for `text`, row-major, 8 * length wide.
inline std::vector<bool> font_mask(const std::string& text)
{
    static bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    std::vector<bool> mask;
    if (!started)
        return mask;
    int w = 8 * (int)text.size();
    BITMAP* b = create_bitmap_ex(8, w, 8);
    clear_to_color(b, 0);
    textout_ex(b, font, text.c_str(), 0, 0, 1, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < w; x++)
            mask.push_back(getpixel(b, x, y) == 1);
    destroy_bitmap(b);
    return mask;
}

// `text` is drawn at (x, y) in `colour`; with a background colour (>= 0)
// every other pixel of its cells must have that colour.
inline bool text_shown(const Capture& c, int x, int y, const std::string& text, uint32_t colour,
                       long background = -1)
{
    std::vector<bool> mask = font_mask(text);
    int w = 8 * (int)text.size();
    if (mask.empty() || !c.ok() || x + w > c.width || y + 8 > c.height)
        return false;
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < w; i++) {
            uint32_t p = c.at(x + i, y + j);
            if (mask[(size_t)j * w + i] ? p != colour : (background >= 0 && p != (uint32_t)background))
                return false;
        }
    return true;
}

// Another client's window takes the input focus, as when a program steals it.
struct FocusThief {
    Display* d = nullptr;
    explicit FocusThief(const std::string& display)
    {
        d = XOpenDisplay(display.c_str());
        if (!d)
            return;
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 50, 50, 0, 0, 0);
        XMapRaised(d, w);
        XSync(d, False);
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    ~FocusThief()
    {
        if (d)
            XCloseDisplay(d);
    }
};
