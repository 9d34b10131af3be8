// What the GPU's end-to-end tests draw on both renderers: settings in which
// nothing moves, the looks that take each shader path, and the overlay's
// figures left out of a comparison.
#pragma once

#include <algorithm>
#include <cstddef>

#include "screen_capture.h"

// Nothing moves: every frame of a run is the same.
inline const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n";

struct Look {
    const char* name;
    const char* settings;
    bool figures = false;  // the statistics overlay, whose frame counts differ between runs
};

inline const Look LOOKS[] = {
    {"funky palette", "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 2\n"},
    {"simple palette", "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n"},
    {"built-in image, RGB", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 1\n"},
    {"built-in image, HSV", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 2\n"},
    {"built-in image, HLS", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 3\n"},
    {"statistics over the funky palette",
     "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 2\n[RENDERINGSETTINGS]\nDisplayStats = 1\n",
     true},
    {"statistics over the image, HSV",
     "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 2\n[RENDERINGSETTINGS]\nDisplayStats = "
     "1\n",
     true},
};

// The overlay's frames a second and frame ticks, on their black boxes,
// blacked out whole: they are the run's own pace, not its drawing.
inline Capture without_figures(Capture c)
{
    const int boxes[][2] = {{56, 4 * 8}, {180, 12 * 8}};
    for (const auto& box : boxes)
        for (int y = 16; y < std::min(c.height, 24); y++)
            for (int x = box[0]; x < std::min(c.width, box[0] + box[1]); x++)
                c.pixels[(size_t)y * c.width + x] = 0;
    return c;
}
