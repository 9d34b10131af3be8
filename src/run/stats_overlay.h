// The diagnostic text block drawn over each frame when DisplayStats is on.
#pragma once

#include "run/plasma_run.h"

// Over the run's draw target; a frame in memory reports its own size and
// depth, one in a graphics mode the mode's.
void draw_stats_overlay(const PlasmaRun* run);
// "auto" when the identifier's top byte is 0, else its four characters.
char* driver_id_to_text(char buffer[5], int id);
// 0, 1, 2 for RGB, HSV, HLS; -1 otherwise.
int colour_space_index(int use_color_space);
