// A window of the test's own, standing for the host program that hands a
// window to the executable under test (a preview area, a saver window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostWindow {
    void* connection = nullptr;  // the test's own X connection
    unsigned long id = 0;

    // A mapped top-level window of the given size and background colour
    // (0x00RRGGBB), on the display's default screen.
    HostWindow(const std::string& display, int width, int height, uint32_t background = 0x123456);
    // Closing the connection destroys the window (unless already destroyed).
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool ok() const { return id != 0; }
    // Destroys the window now and waits until the server has done it.
    void destroy();
    // Lets the window outlive this connection (for tests that kill the server).
    void close_keeping_window();

    struct Child {
        unsigned long id;
        int x, y, width, height;
        bool viewable;
    };
    std::vector<Child> children() const;

    // The window's pixels as the server holds them (visual-specific values).
    std::vector<unsigned long> raw_pixels(unsigned long window) const;
};
