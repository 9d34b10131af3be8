// The frames-per-second count: frames booked per tenth of a second into a
// ring of ten, summed.
#include <gtest/gtest.h>

#include "run/fps_ring.h"

namespace {

TEST(FpsRing, CountsTheFramesOfTheLastSecond)
{
    FpsRing ring;
    reset_fps_ring(&ring);
    int total = 0;
    // A frame that takes 50 ms: two frames in each tenth.
    for (int tenth = 0; tenth < 35; tenth++) {
        ring.frames_this_tenth = 2;
        total = book_tenth(&ring, total);
        EXPECT_EQ(total, 2 * std::min(tenth + 1, 10)) << "after tenth " << tenth;
    }
    // Then the frames stop: the count falls by two per tenth.
    for (int tenth = 0; tenth < 10; tenth++)
        total = book_tenth(&ring, total);
    EXPECT_EQ(total, 0);
}

TEST(FpsRing, TenthsBookedTogetherGiveTheFramesToTheFirst)
{
    FpsRing ring;
    reset_fps_ring(&ring);
    ring.frames_this_tenth = 7;
    int total = 0;
    for (int i = 0; i < 3; i++)
        total = book_tenth(&ring, total);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(ring.frames[0], 7);
    EXPECT_EQ(ring.frames[1], 0);
    EXPECT_EQ(ring.frames[2], 0);
    EXPECT_EQ(ring.position, 3);

    // Seven more tenths without frames, and the 7 leaves the ring on the tenth after.
    for (int i = 0; i < 7; i++)
        total = book_tenth(&ring, total);
    EXPECT_EQ(total, 7);
    total = book_tenth(&ring, total);
    EXPECT_EQ(total, 0);
}

}  // namespace
