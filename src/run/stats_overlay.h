// The diagnostic text block drawn over each frame when DisplayStats is on.
#pragma once

#include "run/plasma_run.h"

// Over the run's draw target; a frame in memory reports its own size and
// depth, one in a graphics mode the mode's.
void draw_stats_overlay(const PlasmaRun* run);
// The same text into `into` (at the same place, as if it were the frame's
// top left), figures still of the run's frame: a frame drawn elsewhere (the
// GPU) lays it over its own.
void draw_stats_overlay_into(const PlasmaRun* run, BITMAP* into);
// The overlay's rows, from the frame's top; and its columns, however long
// the settings' name.
int stats_overlay_height();
int stats_overlay_width(const PlasmaRun* run);
// "auto" when the identifier's top byte is 0, else its four characters.
char* driver_id_to_text(char buffer[5], int id);
// 0, 1, 2 for RGB, HSV, HLS; -1 otherwise.
int colour_space_index(int use_color_space);
