// Which full-screen mode a run asks for, and the search through the driver's
// mode list when that mode cannot be set.
#pragma once

#include <allegro.h>

#include "settings/settings.h"

struct ScreenMode {
    int width;
    int height;
    int depth;
};

// The source depth after Disable8BPP, SetSourceBPPTo32If24 and Disable24BPP.
int adjusted_source_depth(const Settings* s, int depth);

// The source's size and depth when the image resolution is used and all three
// are known; the custom mode otherwise.
ScreenMode wanted_mode(const Settings* s, int source_width, int source_height, int source_depth);

// A mode from `list` (entries ascending by width, height, depth, ended by a
// zero width; null for no list) to try after `wanted` failed: the first at
// least as large and deep; else the largest of the wanted depth; else the
// largest of the first allowed depth that has one. Width and height 0 when
// nothing fits; the depth then stays the wanted one.
ScreenMode search_mode_list(const Settings* s, const GFX_MODE_LIST* list, ScreenMode wanted);
