// A private X server for one test: Xvfb on a free display number, started
// with -noreset so the root keeps what a test paints on it.
#pragma once

#include <string>

#include "test_process.h"

struct XvfbServer {
    std::string display;  // e.g. ":57"; empty when the server did not start
    TestProcess process;

    // Without shared_memory the server offers no MIT-SHM, like a remote one.
    // A visual_class (as X numbers them, 5 for DirectColor) sets the default
    // visual's class.
    explicit XvfbServer(int width = 1024, int height = 768, int depth = 24, bool shared_memory = true,
                        int visual_class = -1);
    ~XvfbServer();
    bool ok() const { return !display.empty(); }
};
