// The monitor list a cover draws on, from what RandR and Xinerama report:
// clipped to the screen, without empty, duplicate or enclosed areas, and
// Xinerama's heads where RandR sees fewer monitors.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "x11/monitors.h"

// Found by GoogleTest's printer beside the type.
static std::ostream& operator<<(std::ostream& out, const ScreenArea& a)
{
    // Prints the X geometry form, such as 640x480+800+0. The plus stays before a negative offset,
    // so y = -100 shows as +-100.
    return out << a.width << "x" << a.height << "+" << a.x << "+" << a.y;
}

namespace {

using Areas = std::vector<ScreenArea>;

// Results are compared in order, so a row fixes the sequence of the monitors as well as their
// sizes.
TEST(Monitors, ChosenAndCleanedFromRandrAndXinerama)
{
    struct Case {
        const char* name;
        Areas randr, xinerama;
        Areas want;
    };
    // LEFT and RIGHT together span the screen's width, 800 + 640 = 1440, while RIGHT is only 480
    // high. Clipping {800, -100, 1000, 800} to this screen leaves 1440 - 800 = 640 columns, and
    // its rows -100 to 700 become 0 to 600.
    const ScreenArea LEFT{0, 0, 800, 600}, RIGHT{800, 0, 640, 480}, WHOLE{0, 0, 1440, 600};
    const Case cases[] = {
        {"one monitor, the screen", {WHOLE}, {}, {WHOLE}},
        {"two side by side from RandR", {LEFT, RIGHT}, {LEFT, RIGHT}, {LEFT, RIGHT}},
        {"Xinerama across X screens: RandR knows the first only", {LEFT}, {LEFT, RIGHT}, {LEFT, RIGHT}},
        {"RandR kept when Xinerama has no more", {LEFT, RIGHT}, {WHOLE}, {LEFT, RIGHT}},
        {"Xinerama alone", {}, {LEFT, RIGHT}, {LEFT, RIGHT}},
        {"a monitor larger than the screen is clipped", {{0, 0, 1600, 1200}}, {}, {WHOLE}},
        {"partly off the screen", {LEFT, {800, -100, 1000, 800}}, {}, {LEFT, {800, 0, 640, 600}}},
        {"off the screen and empty ones dropped", {LEFT, {1440, 0, 100, 100}, {100, 100, 0, 50}}, {}, {LEFT}},
        {"duplicates once, in their order", {RIGHT, LEFT, RIGHT, LEFT}, {}, {RIGHT, LEFT}},
        {"a smaller mirror within another dropped", {{0, 0, 640, 480}, LEFT}, {}, {LEFT}},
        {"duplicates do not make Xinerama's more", {LEFT, RIGHT}, {LEFT, LEFT, RIGHT}, {LEFT, RIGHT}},
        {"none: the whole screen", {}, {}, {WHOLE}},
        {"none on the screen: the whole screen", {{2000, 0, 100, 100}}, {{-200, 0, 100, 100}}, {WHOLE}},
    };
    for (const Case& c : cases) {
        // The screen size must agree with WHOLE, which the fallback and clipping rows expect.
        Areas got = choose_monitors(c.randr, c.xinerama, 1440, 600);
        // Must be fatal, since the loop below indexes want by the size of got. A wrong count
        // therefore also ends the rows after it.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(got[i], c.want[i]) << c.name << ", monitor " << i;
    }
}

}  // namespace
