// Frames drawn per tenth of a second over the last second, as a ring.
#pragma once

const int FPS_RING_SIZE = 10;

struct FpsRing {
    int frames[FPS_RING_SIZE];  // frames drawn in each of the last ten tenths
    int position;               // the slot the current tenth goes into
    int frames_this_tenth;
};

void reset_fps_ring(FpsRing* ring);

// Closes the current tenth: its frames replace those of the tenth a second
// ago. Returns the new total of the ring, given the previous one.
int book_tenth(FpsRing* ring, int total);
