// One pixel of each depth, written into a bitmap line from channels already
// in that depth's widths (5-5-5, 5-6-5, 8-8-8); both renderers write through these.
#pragma once

#include <cstdint>

inline void put_pixel_8(uint8_t* line, int x, uint8_t index)
{
    line[x] = index;
}

inline void put_pixel_15(uint8_t* line, int x, unsigned red, unsigned green, unsigned blue)
{
    ((uint16_t*)line)[x] = (uint16_t)((red << 10) + (green << 5) + blue);
}

inline void put_pixel_16(uint8_t* line, int x, unsigned red, unsigned green, unsigned blue)
{
    ((uint16_t*)line)[x] = (uint16_t)((red << 11) + (green << 5) + blue);
}

// 24 bpp in memory order: blue first when Allegro's 24-bit blue shift is 0.
inline void put_pixel_24_bgr(uint8_t* line, int x, unsigned red, unsigned green, unsigned blue)
{
    uint8_t* p = line + 3 * x;
    p[0] = (uint8_t)blue;
    p[1] = (uint8_t)green;
    p[2] = (uint8_t)red;
}

inline void put_pixel_24_rgb(uint8_t* line, int x, unsigned red, unsigned green, unsigned blue)
{
    uint8_t* p = line + 3 * x;
    p[0] = (uint8_t)red;
    p[1] = (uint8_t)green;
    p[2] = (uint8_t)blue;
}

inline void put_pixel_32(uint8_t* line, int x, unsigned red, unsigned green, unsigned blue)
{
    ((uint32_t*)line)[x] = ((uint32_t)red << 16) + ((uint32_t)green << 8) + blue;
}
