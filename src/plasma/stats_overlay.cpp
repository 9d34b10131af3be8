/*
 * Turns four-character ids into text and colour space settings 1 to 3 into indices from 0, with -1
 * for others.
 */
#include "plasma/stats_overlay.h"

void draw_stats_overlay(int)
{
}

char* driver_id_to_text(char buffer[5], int id)
{
    unsigned u = (unsigned)id;
    // An id below 1 << 24, such as 0, has no first character and reads as auto.
    if ((u >> 24) == 0) {
        buffer[0] = 'a';
        buffer[1] = 'u';
        buffer[2] = 't';
        buffer[3] = 'o';
    } else {
        buffer[0] = (char)(u >> 24);
        buffer[1] = (char)(u >> 16);
        buffer[2] = (char)(u >> 8);
        buffer[3] = (char)u;
    }
    buffer[4] = '\0';
    return buffer;
}

int colour_space_index(int use_color_space)
{
    switch (use_color_space) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
    }
}
