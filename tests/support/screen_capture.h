// Reading the screen back, and small checks on what was read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major

    bool ok() const { return width > 0 && height > 0; }
    uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    // A copy of one rectangle.
    Capture crop(int x, int y, int w, int h) const;
    // Number of pixels of exactly this colour.
    long count(uint32_t colour) const;
    // Number of distinct colours (up to `limit`).
    int distinct_colours(int limit = 1 << 30) const;
    // Number of pixels that differ from another capture of the same size.
    long differing_pixels(const Capture& other) const;
    // Writes a PPM for looking at failures.
    void save_ppm(const std::string& path) const;
};

// Captures a window (0 = the root window) of the given display.
Capture capture_window(const std::string& display, unsigned long window = 0);

// Fills the root window with a known pattern and keeps it there.
bool paint_root(const std::string& display, uint32_t (*pattern)(int x, int y));
