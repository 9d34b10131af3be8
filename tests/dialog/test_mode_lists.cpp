// The resolution and depth lists over mode lists of our own, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/mode_lists.h"

namespace {

// A mode list of our own, sorted as the driver sorts it.
struct ModeList {
    // list.mode points into this vector's storage, so the vector must not grow or shrink once the
    // list is built, and a copied ModeList would still point at the modes of the one it came from.
    std::vector<GFX_MODE> modes;
    GFX_MODE_LIST list{};
    explicit ModeList(std::vector<GFX_MODE> m) : modes(std::move(m))
    {
        list.num_modes = (int)modes.size();
        // The pointer is taken from the member after the move, not from the argument. With no
        // modes it is null beside a count of 0, which the "empty mode list" case passes on.
        list.mode = modes.empty() ? nullptr : modes.data();
    }
};

// Keeps the order of the entries, so comparing the result with a vector checks the order as well
// as the contents.
std::vector<std::string> texts(const std::vector<ModeEntry>& entries)
{
    std::vector<std::string> out;
    for (const ModeEntry& e : entries)
        out.push_back(e.text);
    return out;
}

// An index outside the list, such as -1 or 0 in an empty list, gives "", which is how the cases
// below write "nothing selected".
std::string selected(const std::vector<ModeEntry>& entries, int index)
{
    return index >= 0 && index < (int)entries.size() ? entries[index].text : "";
}

struct StoredMode {
    int width, height, depth;
};

struct ModeCase {
    const char* name;
    std::vector<GFX_MODE> modes;
    StoredMode stored;
    // Copied into Disable24BPP and Disable8BPP before the fill.
    int disable24, disable8;
    StoredMode expected;                  // ImageCustomWidth, Height, BPP afterwards
    const char* resolution;               // selected in list 1011, "" for none
    const char* depth;                    // selected in list 1012, "" for none
    std::vector<std::string> depths;      // list 1012 in order
    // True where fill_mode_lists must return false because it has nothing to offer.
    bool no_modes_box;
};

// 320 x 200 has no 15-bit mode, so 15 first turns up at 640 x 480, after 8, 16 and 32. That is why
// the depth list ends in 15 instead of being in numeric order.
const std::vector<GFX_MODE> SMALL_AND_VGA = {{320, 200, 8}, {320, 200, 16}, {320, 200, 32}, {640, 480, 8},
                                             {640, 480, 15}, {640, 480, 16}, {640, 480, 32}};

// A fill may change the stored mode, so each row gives it before and after. In the fourth row 1024
// x 768 at 24 is disabled and becomes 1024 x 768 at 32. With an empty list the size stays at 800 x
// 600 and the depth becomes -1, while a list holding just disabled modes leaves the stored mode as
// it was.
const ModeCase MODE_CASES[] = {
    {"stored mode available", {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}}, {800, 600, 16}, 0, 0,
     {800, 600, 16}, "800 * 600", "16", {"16", "32"}, false},
    {"unavailable size falls back to 640 x 480", {{640, 480, 32}, {1024, 768, 32}}, {1234, 567, 32}, 0, 0,
     {640, 480, 32}, "640 * 480", "32", {"32"}, false},
    {"no 640 x 480: first mode of the depth", {{800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}}, {1234, 567, 16},
     0, 0, {800, 600, 16}, "800 * 600", "16", {"16", "32"}, false},
    {"disabled 24 moves to the same size at 32", {{800, 600, 24}, {800, 600, 32}, {1024, 768, 24}, {1024, 768, 32}},
     {1024, 768, 24}, 1, 0, {1024, 768, 32}, "1024 * 768", "32", {"32"}, false},
    {"depth 12 falls back through the depth table", {{640, 480, 8}, {640, 480, 16}, {800, 600, 16}},
     {800, 600, 12}, 0, 0, {800, 600, 16}, "800 * 600", "16", {"8", "16"}, false},
    {"disabled 8 with only 8-bit modes", {{640, 480, 8}}, {640, 480, 8}, 0, 1, {640, 480, 8}, "", "", {}, true},
    {"empty mode list", {}, {800, 600, 32}, 0, 0, {800, 600, -1}, "", "", {}, true},
    {"depths in order of first appearance", SMALL_AND_VGA, {320, 200, 15}, 0, 0, {640, 480, 15}, "640 * 480", "15",
     {"8", "16", "32", "15"}, false},
    {"disabled 8 leaves it out of the depth list", SMALL_AND_VGA, {320, 200, 8}, 0, 1, {320, 200, 32},
     "320 * 200", "32", {"16", "32", "15"}, false},
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeListFill : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeListFill, FillSelectAndStore)
{
    const ModeCase& c = GetParam();
    Settings s = default_settings;
    s.ImageCustomWidth = c.stored.width;
    s.ImageCustomHeight = c.stored.height;
    s.ImageCustomBPP = c.stored.depth;
    s.Disable24BPP = c.disable24;
    s.Disable8BPP = c.disable8;
    ModeList modes(c.modes);
    ModeLists lists;
    bool offered = fill_mode_lists(&lists, &modes.list, &s);
    EXPECT_EQ(s.ImageCustomWidth, c.expected.width);
    EXPECT_EQ(s.ImageCustomHeight, c.expected.height);
    EXPECT_EQ(s.ImageCustomBPP, c.expected.depth);
    EXPECT_EQ(selected(lists.resolutions, lists.resolution), c.resolution);
    EXPECT_EQ(selected(lists.depths, lists.depth), c.depth);
    EXPECT_EQ(texts(lists.depths), c.depths);
    // An entry's data is an index into the mode list, not a position in the resolution list. The
    // range is asserted first because the next line indexes with it.
    for (const ModeEntry& e : lists.resolutions) {
        ASSERT_TRUE(e.data >= 0 && e.data < (int)c.modes.size());
        EXPECT_EQ(c.modes[e.data].bpp, s.ImageCustomBPP) << "one depth at a time";
    }
    EXPECT_EQ(offered, !c.no_modes_box);
}

// GoogleTest takes just letters, digits and underscores in a parameter name, so the rest is
// dropped: "empty mode list" becomes emptymodelist. Two cases must not become equal that way.
INSTANTIATE_TEST_SUITE_P(Cases, ModeListFill, ::testing::ValuesIn(MODE_CASES),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 if (isalnum((unsigned char)*p))
                                     name += *p;
                             return name;
                         });

// Changing the depth keeps the resolution when the new depth has it, and
// otherwise moves to the largest one of that depth (the first of equal area).
TEST(ModeListSelection, ChangingTheDepthKeepsOrMovesToTheLargestMode)
{
    Settings s = default_settings;
    s.ImageResSource = CustomResolution;
    s.ImageCustomWidth = 1024;
    s.ImageCustomHeight = 768;
    s.ImageCustomBPP = 32;
    ModeList modes({{640, 480, 8}, {640, 480, 32}, {800, 600, 8}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32},
                    {1200, 400, 8}});
    ModeLists lists;
    ASSERT_TRUE(fill_mode_lists(&lists, &modes.list, &s));
    // These positions are what depth_selected is given below: 0 is 8 bits, 1 is 32 and 2 is 16.
    ASSERT_EQ(texts(lists.depths), (std::vector<std::string>{"8", "32", "16"}));

    depth_selected(&lists, &modes.list, &s, 2);  // 16: 1024 x 768 exists
    EXPECT_EQ(selected(lists.resolutions, lists.resolution), "1024 * 768");
    EXPECT_EQ(texts(lists.resolutions), (std::vector<std::string>{"800 * 600", "1024 * 768"}));
    EXPECT_EQ(s.ImageCustomBPP, 16);

    depth_selected(&lists, &modes.list, &s, 0);  // 8: 800 x 600 and 1200 x 400 tie
    EXPECT_EQ(selected(lists.resolutions, lists.resolution), "800 * 600");
    EXPECT_EQ(s.ImageCustomWidth, 800);
    EXPECT_EQ(s.ImageCustomHeight, 600);
    EXPECT_EQ(s.ImageCustomBPP, 8);

    // A new resolution takes width and height, never the depth.
    resolution_selected(&lists, &modes.list, &s, 2);
    // Entry 2 of the 8-bit resolutions, after 640 x 480 and 800 x 600.
    EXPECT_EQ(s.ImageCustomWidth, 1200);
    EXPECT_EQ(s.ImageCustomHeight, 400);
    EXPECT_EQ(s.ImageCustomBPP, 8);

    depth_selected(&lists, &modes.list, &s, 1);  // 32: no 1200 x 400, largest is 1024 x 768
    EXPECT_EQ(selected(lists.resolutions, lists.resolution), "1024 * 768");
    EXPECT_EQ(s.ImageCustomWidth, 1024);
    EXPECT_EQ(s.ImageCustomBPP, 32);
}

TEST(ModeListSelection, FindLargestModeLeavesTheSizeWithoutAModeOfThatDepth)
{
    ModeList modes({{640, 480, 16}, {800, 600, 16}, {1200, 400, 16}, {1600, 1200, 32}});
    // No mode has this size, so the 800 x 600 found below must have been written by the call.
    int width = 1, height = 2;
    find_largest_mode(&width, &height, 16, &modes.list);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // No mode has 24 bits, so the result of the call before must still stand. That call in turn
    // had to pass over 1600 x 1200, which is larger but has 32 bits.
    find_largest_mode(&width, &height, 24, &modes.list);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

}  // namespace
