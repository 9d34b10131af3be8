// The two drop-down lists of a custom screen mode: list 1011 holds the
// resolutions of one depth (item data: the mode's index in mode_list),
// list 1012 the depths that may be used (item data: the depth).
#pragma once

#include <allegro.h>

#include "win_dialogs/win_types.h"

// The driver's modes, sorted by width, height and depth; non-null while the
// settings dialog runs.
extern GFX_MODE_LIST* mode_list;

// Empties list 1011 and adds every mode of that depth; returns how many.
int fill_resolution_list(HWND dialog, int depth);
// Selects the mode in both lists; true when both now show it.
bool select_mode_in_lists(HWND dialog, int width, int height, int depth);
// Width and height of the first largest mode of that depth; unchanged without one.
void find_largest_mode(int* width, int* height, int depth, const GFX_MODE_LIST* modes);
// Fills both lists and makes the initial selection, adjusting the stored mode.
void fill_mode_lists(HWND dialog);

// Selection changes of lists 1011 and 1012; their results are the dialog
// procedure's return values.
BOOL resolution_selected(HWND dialog);
BOOL depth_selected(HWND dialog);
