// On a DirectColor visual the saver's colours are those of a TrueColor one:
// the frame seen through the colour map equals the TrueColor frame, pixel
// for pixel.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <map>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const int DIRECT_COLOR_CLASS = 5;

// Nothing moves: every frame of a run is the same.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\nPaletteSource = 2\n";

// The window as it shows: each pixel through the window's colour map.
Capture shown_colours(const std::string& display, const HostWindow& host)
{
    Capture c;
    std::vector<unsigned long> raw = host.raw_pixels(host.id);
    Display* d = XOpenDisplay(display.c_str());
    if (!d || raw.empty()) {
        if (d)
            XCloseDisplay(d);
        return c;
    }
    XWindowAttributes a;
    XGetWindowAttributes(d, (Window)host.id, &a);
    std::map<unsigned long, uint32_t> colour_of;
    for (unsigned long p : raw)
        colour_of[p] = 0;
    for (auto& entry : colour_of) {
        XColor colour;
        colour.pixel = entry.first;
        XQueryColor(d, a.colormap, &colour);
        entry.second = ((uint32_t)(colour.red >> 8) << 16) | ((uint32_t)(colour.green >> 8) << 8) | (colour.blue >> 8);
    }
    XCloseDisplay(d);
    c.width = a.width;
    c.height = a.height;
    for (unsigned long p : raw)
        c.pixels.push_back(colour_of[p]);
    return c;
}

// The saver's frame in a host window on a server of the given visual class.
Capture saver_frame(const std::string& exe, int visual_class)
{
    XvfbServer server(640, 480, 24, true, visual_class);
    if (!server.ok())
        return Capture();
    HostWindow host(server.display, 320, 200, 0x000000);
    TestProcess p;
    p.start({exe, "--window-id", std::to_string(host.id)}, server.display);
    Capture last, settled;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running() && !settled.ok()) {
        Capture c = shown_colours(server.display, host);
        if (c.ok() && c.distinct_colours(64) >= 64 && last.ok() && c.differing_pixels(last) == 0)
            settled = c;
        last = c;
        sleep_seconds(0.3);
    }
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    return settled;
}

TEST(DirectColour, FramesEqualTheTrueColourFrame)
{
    const struct {
        const char* name;
        const char* image;
    } cases[] = {
        {"funky palette", "[IMAGESETTINGS]\nImageSource = 1\n"},
        {"built-in image", "[IMAGESETTINGS]\nImageSource = 2\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", std::string(STILL) + c.image);
        Capture true_colour = saver_frame(exe, -1);
        Capture direct = saver_frame(exe, DIRECT_COLOR_CLASS);
        ASSERT_TRUE(true_colour.ok()) << c.name << ": no TrueColor frame";
        ASSERT_TRUE(direct.ok()) << c.name << ": no DirectColor frame";
        EXPECT_EQ(direct.differing_pixels(true_colour), 0) << c.name;
    }
}

}  // namespace
