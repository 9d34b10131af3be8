/*
 * Keeps the supported depths in one table, in order of preference, and answers from it which depth
 * sits at a position and whether the settings let a depth be used. The shifts that narrow 8-bit
 * channels are kept apart, in a switch.
 */
#include "display/depths.h"

#include "settings/settings.h"

const int depth_table[DEPTH_COUNT] = {32, 24, 16, 15, 8};

int depth_by_index(int k)
{
    // Unsigned comparison: a negative k is out of range too.
    if ((unsigned)k >= (unsigned)DEPTH_COUNT)
        return -1;
    return depth_table[k];
}

bool is_depth_allowed(const Settings* s, int d)
{
    if (d == 24 && s->Disable24BPP)
        return false;
    if (d == 8 && s->Disable8BPP)
        return false;
    for (int k = 0; k < DEPTH_COUNT; k++) {
        if (depth_table[k] == d)
            return true;
    }
    return false;
}

void channel_shifts_for_depth(int d, int* red, int* green, int* blue)
{
    switch (d) {
    // A full channel of 255 becomes 63 here, the top of Allegro's palette range; at depth 16 it
    // becomes 31 for red and blue but 63 for green.
    case 8: *red = 2; *green = 2; *blue = 2; break;
    case 15: *red = 3; *green = 3; *blue = 3; break;
    case 16: *red = 3; *green = 2; *blue = 3; break;
    case 24:
    case 32: *red = 0; *green = 0; *blue = 0; break;
    default: break;
    }
}

ChannelShifts shifts_for_depth(int d)
{
    // The zeros are the answer for an unknown depth, since the call below then writes nothing.
    ChannelShifts shifts = {0, 0, 0};
    channel_shifts_for_depth(d, &shifts.red, &shifts.green, &shifts.blue);
    return shifts;
}
