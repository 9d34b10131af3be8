// Helpers for the end-to-end runs that show an image: a private X server, the
// executable in a folder of its own with its lumivort.ini, and checks on what
// the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

// Colours as 0x00RRGGBB, for a rectangle of the screen.
struct ExpectedImage {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int i, int j) const { return pixels[(size_t)j * width + i]; }
};

struct ImageRun {
    XvfbServer server;
    TempDir dir;
    std::string exe;
    TestProcess process;

    explicit ImageRun(int width = 320, int height = 240) : server(width, height, 24)
    {
        exe = dir.install_executable(LUMIVORTEX_EXE);
        std::filesystem::create_directories(dir.file("empty"));
    }

    // Image settings plus anything else (INI lines); RGB with only blue
    // modulated unless the caller says otherwise, so red and green show the
    // image exactly.
    void write_settings(const std::string& image_settings, const std::string& more = "")
    {
        // A key must stand once: the library reads only one of two.
        std::string flags = more.find("ColorSpaceFlags_RGB") == std::string::npos ? "ColorSpaceFlags_RGB = 0 0 1\n" : "";
        // The normal scheduling class, so that busy processors cannot starve the run.
        dir.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[IMAGESETTINGS]\n" + image_settings +
                                      "\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 1\n" + flags + more + "\n");
    }

    // The lock file and the desktop settings stay inside this test's folder.
    void start()
    {
        process.start({exe}, server.display,
                      {"XDG_RUNTIME_DIR=" + dir.path, "HOME=" + dir.path, "GSETTINGS_SCHEMA_DIR=" + dir.file("empty"),
                       "XDG_DATA_DIRS=" + dir.file("empty"), "XDG_DATA_HOME=" + dir.file("empty"),
                       "GSETTINGS_BACKEND=memory"});
    }

    Capture screen() { return capture_window(server.display); }

    // Polls the screen until `ok` accepts it or the time is up; saves the last
    // screen beside the test's folder name on failure for a look.
    bool wait_for_screen(const std::function<bool(const Capture&)>& ok, double seconds, Capture* last = nullptr)
    {
        double deadline = now_seconds() + seconds;
        Capture c;
        while (now_seconds() < deadline) {
            c = screen();
            if (c.ok() && ok(c)) {
                if (last)
                    *last = c;
                return true;
            }
            if (!process.running())
                break;
            sleep_seconds(0.05);
        }
        if (c.ok()) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            for (char& ch : name)
                if (ch == '/')
                    ch = '_';
            c.save_ppm("/tmp/lumivortex-failed-" + name + ".ppm");
        }
        if (last)
            *last = c;
        return false;
    }

    // Ends the run the way a user would.
    int end_with_input(double seconds = 10.0)
    {
        run_command({"xdotool", "mousemove", "10", "10"}, server.display);
        run_command({"xdotool", "key", "space"}, server.display);
        if (!process.wait_for_exit(seconds))
            return -1;
        return process.status;
    }
};

// The image shown with red and green untouched and blue moved by the plasma
// over a good part of it.
inline bool shows_modulated(const Capture& c, const ExpectedImage& e, int tolerance = 0)
{
    long blue_moved = 0;
    for (int j = 0; j < e.height; j++)
        for (int i = 0; i < e.width; i++) {
            uint32_t got = c.at(e.x + i, e.y + j), want = e.at(i, j);
            int dr = std::abs((int)(got >> 16 & 255) - (int)(want >> 16 & 255));
            int dg = std::abs((int)(got >> 8 & 255) - (int)(want >> 8 & 255));
            if (dr > tolerance || dg > tolerance)
                return false;
            blue_moved += (got & 255) != (want & 255);
        }
    return blue_moved * 5 > (long)e.width * e.height;
}

inline bool shows_exactly(const Capture& c, const ExpectedImage& e, int tolerance = 0)
{
    for (int j = 0; j < e.height; j++)
        for (int i = 0; i < e.width; i++) {
            uint32_t got = c.at(e.x + i, e.y + j), want = e.at(i, j);
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs((int)(got >> shift & 255) - (int)(want >> shift & 255)) > tolerance)
                    return false;
        }
    return true;
}

// The error screen: magenta text on black from the top-left corner. Returns
// the right edge of the magenta in the first text line (0 when none).
inline int error_text_right_edge(const Capture& c)
{
    int right = 0;
    for (int y = 0; y < 8 && y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (c.at(x, y) == 0xFF00FF)
                right = std::max(right, x + 1);
    return right;
}
