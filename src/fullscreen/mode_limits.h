// Sizes a graphics mode may be asked for. Allegro's X11 drivers report
// success for a negative or zero size, corrupt the heap for a negative
// height or a size whose byte count overflows an int, and end the program
// on an X error for a side beyond X's 16-bit coordinates. Their full-screen
// driver also reads past its table of screen lines when the screen is one
// line high and wider than one pixel (at 8, 15, 16 and 24 bpp, in every
// screen update and palette change); two lines are safe at every depth and
// width. Such a size is treated as a mode the driver refused.
#pragma once

const int MIN_SCREEN_WIDTH = 1;
const int MIN_SCREEN_HEIGHT = 2;
const int MAX_SCREEN_SIDE = 32767;
const long long MAX_SCREEN_PIXELS = 1LL << 28;

inline bool screen_size_is_possible(int width, int height)
{
    return width >= MIN_SCREEN_WIDTH && height >= MIN_SCREEN_HEIGHT && width <= MAX_SCREEN_SIDE &&
           height <= MAX_SCREEN_SIDE && (long long)width * height <= MAX_SCREEN_PIXELS;
}
