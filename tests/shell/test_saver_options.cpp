// The screen-saver hosts' command-line conventions.
#include <gtest/gtest.h>

#include <vector>

#include "shell/saver_options.h"

namespace {

// Takes the arguments without a program name, so an empty list is a count of 0.
SaverOptions parse(std::vector<const char*> args)
{
    return parse_saver_options((int)args.size(), args.data());
}

TEST(SaverOptions, Targets)
{
    // One dash and two are equivalent, and no argument means the root window. Ids may be decimal
    // or hexadecimal with either case of the prefix, so "0X10" is 16. A later --wayland overrides
    // -root.
    struct Case {
        std::vector<const char*> args;
        int target;
        unsigned long id;
        bool fps;
    } cases[] = {
        {{}, SaverIntoRoot, 0, false},
        {{"-root"}, SaverIntoRoot, 0, false},
        {{"--root", "--fps"}, SaverIntoRoot, 0, true},
        {{"-window-id", "12345"}, SaverIntoWindowId, 12345, false},
        {{"--window-id", "0x2a00007"}, SaverIntoWindowId, 0x2a00007, false},
        {{"-window-id", "0X10", "-fps"}, SaverIntoWindowId, 16, true},
        {{"-window"}, SaverOwnWindow, 0, false},
        {{"--window", "-fps"}, SaverOwnWindow, 0, true},
        {{"--wayland"}, SaverOnWayland, 0, false},
        {{"-root", "--wayland", "--fps"}, SaverOnWayland, 0, true},
    };
    for (const Case& c : cases) {
        SaverOptions o = parse(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.target, c.target);
        // The id has a meaning only for this target, so it is not compared for the others.
        if (c.target == SaverIntoWindowId) {
            EXPECT_EQ(o.window_id, c.id);
        }
        EXPECT_EQ(o.show_fps, c.fps);
    }
}

TEST(SaverOptions, BadCommandLines)
{
    // Some of these would pass a bare strtoul: it wraps "-5" to a huge number, stops quietly at
    // the x of "12x", and where long has 64 bits accepts 0x1ffffffff, which needs 33 bits while X
    // ids fit in 32.
    const std::vector<const char*> bad[] = {
        {"-bogus"}, {"-window-id"}, {"-window-id", "abc"}, {"-window-id", "12x"},
        {"-window-id", "-5"}, {"-window-id", "0"}, {"-window-id", "0x1ffffffff"}, {"root"},
    };
    for (const auto& args : bad)
        EXPECT_NE(parse(args).error, "") << args[0];
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--help"}).help);
}

}  // namespace

// The size is a whole number of 16 x 9 units, at most 80 of them (1280 x 720). On 1706 x 960,
// three quarters is 1279 x 720: the width holds 79 units and the height 80, so 79 are used, giving
// 1264 x 711.
TEST(SaverOptions, OwnWindowIsSixteenByNineWithinThreeQuartersOfTheScreen)
{
    struct Case {
        int screen_width, screen_height, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1280, 720},  // room enough
        {1706, 960, 1264, 711},   // 1279 x 720 would fit: 16:9 takes 1264 x 711
        {1024, 768, 768, 432},    // three quarters of the width
        {2560, 800, 1056, 594},   // three quarters of the height: 600 high at most
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        own_window_size(c.screen_width, c.screen_height, &w, &h);
        EXPECT_EQ(w, c.width) << c.screen_width << "x" << c.screen_height;
        EXPECT_EQ(h, c.height) << c.screen_width << "x" << c.screen_height;
    }
}
