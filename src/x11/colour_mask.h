// Where a colour channel sits in an X pixel, read from its mask.
#pragma once

struct ChannelMask {
    int shift = 0;  // position of the lowest bit
    int bits = 0;   // width
};

inline ChannelMask channel_of(unsigned long mask)
{
    ChannelMask c;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        c.shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        c.bits++;
    }
    return c;
}
