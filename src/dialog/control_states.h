// Which of the settings dialog's controls are enabled, computed from the
// settings alone (never from the state of other controls).
#pragma once

#include "settings/settings.h"

struct ControlStates {
    bool image_file;           // the image file's field and its Browse
    bool resolution_lists;     // the resolution and depth lists
    bool zoom;
    bool maintain_aspect;
    bool expand_plasma;
    bool full_intensity_wrap;
    bool intensity;            // the intensity and its rise time
    bool palette_choice;       // simple, funky or custom palette
    bool funky_palette;        // the funky palette's colour spaces and its colour speed
    bool palette_file;         // the palette file's field and its Browse
    bool effect_space;         // the effect's three colour spaces
    bool rgb_flags, hsv_flags, hls_flags;
};

ControlStates control_states(const Settings& s);
