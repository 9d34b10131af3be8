// Sizes a graphics mode may be asked for. Allegro's X11 drivers report
// success for a negative or zero size, corrupt the heap for a negative
// height or a size whose byte count overflows an int, and end the program
// on an X error for a side beyond X's 16-bit coordinates; such a size is
// treated as a mode the driver refused.
#pragma once

const int MAX_SCREEN_SIDE = 32767;
const long long MAX_SCREEN_PIXELS = 1LL << 28;

inline bool screen_size_is_possible(int width, int height)
{
    return width >= 1 && height >= 1 && width <= MAX_SCREEN_SIDE && height <= MAX_SCREEN_SIDE &&
           (long long)width * height <= MAX_SCREEN_PIXELS;
}
