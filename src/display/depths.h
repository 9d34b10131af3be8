// The five colour depths, their order of preference, which ones the settings
// allow, and the shifts that take an 8-bit channel to each depth's widths.
#pragma once

#include "colour/colour_table.h"
#include "settings/settings.h"

const int DEPTH_COUNT = 5;
extern const int depth_table[DEPTH_COUNT];  // 32, 24, 16, 15, 8

// The depth at position k, or -1 for any k outside 0 ... 4.
int depth_by_index(int k);

// One of the five depths and not excluded by Disable24BPP / Disable8BPP.
bool is_depth_allowed(const Settings* s, int d);

// Right shifts from 8-bit channels to depth d's channel widths. Leaves the
// outputs untouched for any depth that is not one of the five.
void channel_shifts_for_depth(int d, int* red, int* green, int* blue);
// The same as a record; all zero for any other depth.
ChannelShifts shifts_for_depth(int d);
