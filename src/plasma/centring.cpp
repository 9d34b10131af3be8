/*
 * Centres a block in a frame and limits it to the part that the frame can hold.
 */
#include "plasma/centring.h"

int centre_offset(int inner, int outer)
{
    return inner < outer ? (outer - inner) / 2 : 0;
}

int centre_offset_aligned(int inner, int outer)
{
    // Clearing the two lowest bits rounds down: 10 in 25 gives 7, then 4.
    return centre_offset(inner, outer) & ~3;
}

FramePlace centred_place(int inner_width, int inner_height, int frame_width, int frame_height)
{
    FramePlace p;
    p.x0 = centre_offset_aligned(inner_width, frame_width);
    p.y0 = centre_offset(inner_height, frame_height);
    p.cols = frame_width - p.x0 < inner_width ? frame_width - p.x0 : inner_width;
    p.rows = frame_height - p.y0 < inner_height ? frame_height - p.y0 : inner_height;
    return p;
}
