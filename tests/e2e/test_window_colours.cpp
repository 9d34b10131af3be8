// The window paths (lumivortex-saver, the preview) show the very frame the
// full-screen run shows with the same settings, pixel for pixel, on 24- and
// 16-bit servers: same colours, same channel order.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <string>

#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Nothing moves: every frame of a run is the same.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\nPaletteSource = 2\n";

unsigned long root_of(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return 0;
    unsigned long root = DefaultRootWindow(d);
    XCloseDisplay(d);
    return root;
}

// The root once it shows a plasma that stays the same between two looks.
Capture settled_root(const std::string& display, TestProcess& p)
{
    Capture last;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(display);
        if (c.ok() && c.distinct_colours(64) >= 64 && last.ok() && c.differing_pixels(last) == 0)
            return c;
        last = c;
        sleep_seconds(0.3);
    }
    return Capture();
}

Capture frame_of(const std::string& display, const TempDir& dir, const std::vector<std::string>& argv)
{
    TestProcess p;
    p.start(argv, display, {"XDG_RUNTIME_DIR=" + dir.path});
    Capture c = settled_root(display, p);
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    return c;
}

TEST(WindowColours, SaverAndPreviewEqualTheFullScreenFrame)
{
    struct Case {
        const char* name;
        int server_depth;
        const char* image;
        bool shared_memory;  // else the frames go out as ordinary images
    };
    const Case cases[] = {
        {"funky palette, 24-bit", 24, "[IMAGESETTINGS]\nImageSource = 1\n", true},
        {"built-in image, 24-bit", 24, "[IMAGESETTINGS]\nImageSource = 2\n", true},
        {"funky palette, 16-bit", 16, "[IMAGESETTINGS]\nImageSource = 1\n", true},
        {"built-in image, 16-bit", 16, "[IMAGESETTINGS]\nImageSource = 2\n", true},
        {"built-in image, 16-bit, no MIT-SHM", 16, "[IMAGESETTINGS]\nImageSource = 2\n", false},
    };
    for (const Case& c : cases) {
        XvfbServer server(1024, 768, c.server_depth, c.shared_memory);
        ASSERT_TRUE(server.ok()) << c.name;
        TempDir dir;
        std::string exe = dir.install_executable(LUMIVORTEX_EXE);
        std::string saver = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", std::string(STILL) + c.image);

        Capture full = frame_of(server.display, dir, {exe, "/s"});
        ASSERT_TRUE(full.ok()) << c.name << ": no full-screen frame";
        Capture saved = frame_of(server.display, dir, {saver, "--root"});
        Capture preview = frame_of(server.display, dir, {exe, "/p", std::to_string(root_of(server.display))});
        ASSERT_TRUE(saved.ok()) << c.name << ": no saver frame";
        ASSERT_TRUE(preview.ok()) << c.name << ": no preview frame";
        EXPECT_EQ(saved.differing_pixels(full), 0) << c.name << ": saver";
        EXPECT_EQ(preview.differing_pixels(full), 0) << c.name << ": preview";
        // Red and blue in their places: the funky palette's default waves
        // and the colour wheel both have pixels where red clearly leads.
        long red_high = 0;
        for (uint32_t p : full.pixels)
            red_high += ((p >> 16) & 255) > (p & 255) + 64;
        EXPECT_GT(red_high, 1000) << c.name;
    }
}

}  // namespace
