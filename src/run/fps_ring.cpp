// The fps ring: frames booked per tenth of a second, summed over the last second.
#include "run/fps_ring.h"

void reset_fps_ring(FpsRing* ring)
{
    for (int& f : ring->frames)
        f = 0;
    ring->position = 0;
    ring->frames_this_tenth = 0;
}

int book_tenth(FpsRing* ring, int total)
{
    total += ring->frames_this_tenth - ring->frames[ring->position];
    ring->frames[ring->position] = ring->frames_this_tenth;
    ring->position = (ring->position + 1) % FPS_RING_SIZE;
    ring->frames_this_tenth = 0;
    return total;
}
