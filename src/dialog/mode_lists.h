// The two drop-down lists of a custom screen mode, as plain records: the
// resolutions of one depth (data: the mode's index in the driver's list)
// and the depths that may be used (data: the depth). Both follow the
// driver's list, sorted by width, height and depth.
#pragma once

#include <allegro.h>
#include <string>
#include <vector>

#include "settings/settings.h"

struct ModeEntry {
    std::string text;
    int data;
};

struct ModeLists {
    std::vector<ModeEntry> resolutions;
    std::vector<ModeEntry> depths;
    int resolution = -1;  // the selected entries; -1 for none
    int depth = -1;
};

// Empties the resolutions and adds every mode of that depth; returns how many.
int fill_resolution_list(ModeLists* lists, const GFX_MODE_LIST* modes, int depth);
// Selects the mode in both lists; true when both now show it.
bool select_mode_in_lists(ModeLists* lists, const GFX_MODE_LIST* modes, const Settings& s, int width, int height,
                          int depth);
// Width and height of the first largest mode of that depth; unchanged without one.
void find_largest_mode(int* width, int* height, int depth, const GFX_MODE_LIST* modes);
// Fills both lists and makes the initial selection, adjusting the stored
// mode. False when no mode can be offered: the caller tells the user.
bool fill_mode_lists(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s);

// The user picked an entry of the resolutions or of the depths.
void resolution_selected(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s, int entry);
void depth_selected(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s, int entry);

// The message when no mode can be offered.
extern const char NO_MODES_TITLE[];
extern const char NO_MODES_TEXT[];
