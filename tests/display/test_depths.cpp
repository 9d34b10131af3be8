// The five depths, the allowed-depth rule and the channel shifts.
#include <gtest/gtest.h>

#include "display/depths.h"
#include "settings/settings.h"

TEST(Depths, ByIndex)
{
    // Index 0 is the deepest and each step goes shallower, so a walk upward from 0 tries the
    // deepest depth first.
    const int expected[] = {32, 24, 16, 15, 8};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(depth_by_index(k), expected[k]);
    // One past the end and below zero both give -1 instead of a read outside the table.
    EXPECT_EQ(depth_by_index(5), -1);
    EXPECT_EQ(depth_by_index(-1), -1);
    // The smallest int, written as a difference because 2147483648 does not fit in an int.
    EXPECT_EQ(depth_by_index(-2147483647 - 1), -1);
}

TEST(Depths, AllowedFollowsTheDisableSettings)
{
    Settings settings = default_settings;
    // Either sign of a non-zero setting disables its own depth only: 24 is refused at -1 while 32
    // and 8 stay allowed. 12 and 0 are refused with nothing disabled.
    struct Case {
        int disable24, disable8, depth;
        bool allowed;
    } cases[] = {
        {0, 0, 32, true}, {0, 0, 24, true}, {0, 0, 16, true}, {0, 0, 15, true}, {0, 0, 8, true},
        {0, 0, 12, false}, {0, 0, 0, false}, {-1, 0, 24, false}, {-1, 0, 32, true}, {1, 0, 8, true},
        {0, 1, 8, false}, {0, -1, 24, true},
    };
    for (const Case& c : cases) {
        settings.Disable24BPP = c.disable24;
        settings.Disable8BPP = c.disable8;
        EXPECT_EQ(is_depth_allowed(&settings, c.depth), c.allowed) << c.depth << " " << c.disable24 << c.disable8;
    }
}

TEST(Depths, ShiftsTakeFullChannelsToEachWidth)
{
    struct Case {
        int depth, r, g, b;
    } cases[] = {{8, 63, 63, 63}, {15, 31, 31, 31}, {16, 31, 63, 31}, {24, 255, 255, 255}, {32, 255, 255, 255}};
    for (const Case& c : cases) {
        int sr = -1, sg = -1, sb = -1;
        channel_shifts_for_depth(c.depth, &sr, &sg, &sb);
        EXPECT_EQ(255 >> sr, c.r) << c.depth;
        EXPECT_EQ(255 >> sg, c.g) << c.depth;
        EXPECT_EQ(255 >> sb, c.b) << c.depth;
    }
    // An unknown depth such as 12 must leave the three outputs as the caller set them.
    int sr = 7, sg = 8, sb = 9;
    channel_shifts_for_depth(12, &sr, &sg, &sb);
    EXPECT_EQ(sr, 7);
    EXPECT_EQ(sg, 8);
    EXPECT_EQ(sb, 9);
}
