// The screen-saver hosts' command-line conventions.
#include <gtest/gtest.h>

#include <vector>

#include "shell/saver_options.h"

namespace {

SaverOptions parse(std::vector<const char*> args)
{
    return parse_saver_options((int)args.size(), args.data());
}

TEST(SaverOptions, Targets)
{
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
    };
    for (const Case& c : cases) {
        SaverOptions o = parse(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.target, c.target);
        if (c.target == SaverIntoWindowId) {
            EXPECT_EQ(o.window_id, c.id);
        }
        EXPECT_EQ(o.show_fps, c.fps);
    }
}

TEST(SaverOptions, BadCommandLines)
{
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
