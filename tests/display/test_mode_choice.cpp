// Which mode a run asks for, and the search through a driver's mode list
// when that mode cannot be set.
#include <gtest/gtest.h>

#include <vector>

#include "display/mode_choice.h"
#include "settings/settings.h"

namespace {

// Owns the entries that list.mode points into. A copy would still point into the original's
// vector, so each list is built in place and kept alive while it is searched.
struct ModeList {
    std::vector<GFX_MODE> modes;
    GFX_MODE_LIST list;
    explicit ModeList(std::vector<GFX_MODE> m) : modes(std::move(m))
    {
        // Like Allegro's lists: the count includes the terminating zero entry.
        modes.push_back({0, 0, 0});
        // Both fields are taken after the push_back, which may move the vector's storage. The ten
        // modes of CARD give num_modes 11.
        list.num_modes = (int)modes.size();
        list.mode = modes.data();
    }
};

// A driver with several sizes, ascending by width, height, depth.
const std::vector<GFX_MODE> CARD = {
    {640, 480, 8},   {640, 480, 16},  {640, 480, 32},  {800, 600, 16},    {800, 600, 32},
    {1024, 768, 8},  {1024, 768, 16}, {1024, 768, 32}, {1280, 1024, 16}, {1280, 1024, 32},
};

// Each test gets a new fixture, so settings changed by one test do not reach the next.
class ModeChoice : public ::testing::Test {
protected:
    Settings settings;
    void SetUp() override { assign_settings(&settings, &default_settings); }
};

// When no listed mode will do, the expected size is 0 x 0 and the wanted depth is kept.
struct SearchCase {
    const char* what;
    std::vector<GFX_MODE> modes;
    ScreenMode wanted;
    bool disable8, disable24;
    ScreenMode expected;
};

// The search has two stages. The first takes the earliest entry that reaches the wanted width,
// height and depth. If there is none, the second takes the largest area at the wanted depth, or
// else at the first allowed depth that the list has, going from deep to shallow.
TEST_F(ModeChoice, SearchThroughTheModeList)
{
    // For 1000 x 700 x 32, the 800-wide entries are too narrow and 1024 x 768 at 8 and 16 too
    // shallow, so the 32-bit one is taken. For 700 x 500 x 8, 800 x 600 x 16 comes before 1024 x
    // 768 x 8 and wins despite its other depth. In the fallback depth outranks size: 800 x 600 x
    // 15 beats 1024 x 768 x 8. The last case has equal areas, 768 * 1024 both times, so a later
    // entry must be strictly larger to replace an earlier one.
    const SearchCase cases[] = {
        {"the first listed mode at least as large and deep", CARD, {1000, 700, 32}, false, false, {1024, 768, 32}},
        {"depth counts as 'at least' too", CARD, {700, 500, 8}, false, false, {800, 600, 16}},
        {"nothing large enough: the largest of the wanted depth", CARD, {2000, 1500, 16}, false, false,
         {1280, 1024, 16}},
        {"no mode of the wanted depth: the largest of the first allowed depth", CARD, {2000, 1500, 24}, false,
         false, {1280, 1024, 32}},
        {"32 missing too: the next allowed depth", {{640, 480, 8}, {800, 600, 15}, {1024, 768, 8}}, {2000, 1500, 24},
         false, false, {800, 600, 15}},
        {"only disallowed depths: nothing", {{640, 480, 8}, {1024, 768, 8}}, {2000, 1500, 24}, true, false,
         {0, 0, 24}},
        {"the X11 list (desktop size, five depths) for a larger wish",
         {{1024, 768, 8}, {1024, 768, 15}, {1024, 768, 16}, {1024, 768, 24}, {1024, 768, 32}}, {1280, 1024, 32},
         false, false, {1024, 768, 32}},
        {"24 disabled: skipped for the fallback depth",
         {{640, 480, 16}, {1024, 768, 24}}, {2000, 1500, 32}, false, true, {640, 480, 16}},
        {"equal areas: the first listed wins", {{768, 1024, 32}, {1024, 768, 32}}, {2000, 2000, 32}, false, false,
         {768, 1024, 32}},
    };
    for (const SearchCase& c : cases) {
        // Both settings are written for every case, so nothing carries over from the case before.
        settings.Disable8BPP = c.disable8 ? -1 : 0;
        settings.Disable24BPP = c.disable24 ? -1 : 0;
        ModeList list(c.modes);
        ScreenMode m = search_mode_list(&settings, &list.list, c.wanted);
        EXPECT_EQ(m.width, c.expected.width) << c.what;
        EXPECT_EQ(m.height, c.expected.height) << c.what;
        EXPECT_EQ(m.depth, c.expected.depth) << c.what;
    }
}

// A null list is valid input and gives the same answer as a list with no usable mode.
TEST_F(ModeChoice, NoListLeavesOnlyTheDepth)
{
    ScreenMode m = search_mode_list(&settings, nullptr, {800, 600, 16});
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.depth, 16);
}

TEST_F(ModeChoice, SourceDepthAdjustments)
{
    // The rules apply in sequence: a disabled 8 becomes 24, and a 24 then becomes 32 if either
    // 24-bit setting asks for it. So 8 with both depths disabled ends at 32. Depths 15, 16 and 32
    // pass unchanged even with all three settings on.
    struct Case {
        int depth;
        bool disable8, to32if24, disable24;
        int expected;
    } cases[] = {
        {8, false, false, false, 8},    {8, true, false, false, 24},   {8, true, true, false, 32},
        {8, true, false, true, 32},     {24, false, true, false, 32},  {24, false, false, false, 24},
        {24, false, false, true, 32},   {16, true, true, true, 16},    {32, true, true, true, 32},
        {15, true, true, true, 15},
    };
    for (const Case& c : cases) {
        settings.Disable8BPP = c.disable8 ? -1 : 0;
        settings.SetSourceBPPTo32If24 = c.to32if24 ? 1 : 0;
        settings.Disable24BPP = c.disable24 ? -1 : 0;
        EXPECT_EQ(adjusted_source_depth(&settings, c.depth), c.expected)
            << c.depth << " bpp, disable8 " << c.disable8 << ", 32 if 24 " << c.to32if24 << ", disable24 "
            << c.disable24;
    }
}

TEST_F(ModeChoice, WantedModeIsTheSourceUnlessCustomOrUnknown)
{
    settings.ImageCustomWidth = 800;
    settings.ImageCustomHeight = 600;
    settings.ImageCustomBPP = 16;
    // One missing part discards the whole source mode: 1024 x 768 with depth 0 gives 800 x 600 x
    // 16, not the source size with the custom depth.
    struct Case {
        int res_source;
        int w, h, d;
        ScreenMode expected;
    } cases[] = {
        {ImageResolution, 1024, 768, 32, {1024, 768, 32}},
        {ImageResolution, 1024, 768, 0, {800, 600, 16}},
        {ImageResolution, 0, 0, 32, {800, 600, 16}},
        {CustomResolution, 1024, 768, 32, {800, 600, 16}},
        {7, 1280, 1024, 24, {1280, 1024, 24}},  // any other value acts as the image resolution
    };
    for (const Case& c : cases) {
        settings.ImageResSource = c.res_source;
        ScreenMode m = wanted_mode(&settings, c.w, c.h, c.d);
        EXPECT_EQ(m.width, c.expected.width);
        EXPECT_EQ(m.height, c.expected.height);
        EXPECT_EQ(m.depth, c.expected.depth);
    }
}

}  // namespace
