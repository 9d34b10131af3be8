// The resolution and depth lists over mode lists of our own.
#include "dialog_harness.h"

namespace {

struct StoredMode {
    int width, height, depth;
};

struct ModeCase {
    const char* name;
    std::vector<GFX_MODE> modes;
    StoredMode stored;
    int disable24, disable8;
    StoredMode expected;                  // ImageCustomWidth, Height, BPP afterwards
    const char* resolution;               // selected in list 1011, "" for none
    const char* depth;                    // selected in list 1012, "" for none
    std::vector<std::string> depths;      // list 1012 in order
    bool no_modes_box;
};

const std::vector<GFX_MODE> SMALL_AND_VGA = {{320, 200, 8}, {320, 200, 16}, {320, 200, 32}, {640, 480, 8},
                                             {640, 480, 15}, {640, 480, 16}, {640, 480, 32}};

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

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeLists : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeLists, FillSelectAndStore)
{
    const ModeCase& c = GetParam();
    reset_settings();
    live_settings.ImageCustomWidth = c.stored.width;
    live_settings.ImageCustomHeight = c.stored.height;
    live_settings.ImageCustomBPP = c.stored.depth;
    live_settings.Disable24BPP = c.disable24;
    live_settings.Disable8BPP = c.disable8;
    ModeList modes(c.modes);
    StoredMode seen{};
    run_settings_dialog(
        [&](HWND d, int) {
            seen = {live_settings.ImageCustomWidth, live_settings.ImageCustomHeight, live_settings.ImageCustomBPP};
            EXPECT_EQ(selected_text(d, ID_RESOLUTION_LIST), c.resolution);
            EXPECT_EQ(selected_text(d, ID_DEPTH_LIST), c.depth);
            EXPECT_EQ(list_texts(d, ID_DEPTH_LIST), c.depths);
            for (int i = 0; i < (int)SendDlgItemMessageA(d, ID_RESOLUTION_LIST, CB_GETCOUNT, 0, 0); i++) {
                LRESULT index = SendDlgItemMessageA(d, ID_RESOLUTION_LIST, CB_GETITEMDATA, i, 0);
                ASSERT_TRUE(index >= 0 && index < (LRESULT)c.modes.size());
                EXPECT_EQ(c.modes[index].bpp, live_settings.ImageCustomBPP) << "one depth at a time";
            }
            user_click(d, ID_CANCEL);
        },
        modes);
    EXPECT_EQ(seen.width, c.expected.width);
    EXPECT_EQ(seen.height, c.expected.height);
    EXPECT_EQ(seen.depth, c.expected.depth);
    EXPECT_EQ(live_settings.ImageCustomBPP, c.stored.depth) << "Cancel gives the stored mode back";
    if (c.no_modes_box) {
        ASSERT_EQ(message_boxes.size(), 1u);
        EXPECT_EQ(message_boxes[0].title, "Gah!");
        EXPECT_EQ(message_boxes[0].type, MB_ICONERROR | MB_OK);
        EXPECT_EQ(message_boxes[0].text,
                  "There are no available graphics modes to chose from!\nTry and make sure no colour-depths are "
                  "disabled in the INI file. If that does not help, you'll just have to come to terms with the fact "
                  "that Lumivortex is a graphical imposibility on this machine.");
    } else {
        EXPECT_TRUE(message_boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeLists, ::testing::ValuesIn(MODE_CASES),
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
    reset_settings();
    live_settings.ImageResSource = CustomResolution;
    live_settings.ImageCustomWidth = 1024;
    live_settings.ImageCustomHeight = 768;
    live_settings.ImageCustomBPP = 32;
    ModeList modes({{640, 480, 8}, {640, 480, 32}, {800, 600, 8}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32},
                    {1200, 400, 8}});
    run_settings_dialog(
        [&](HWND d, int) {
            ASSERT_EQ(list_texts(d, ID_DEPTH_LIST), (std::vector<std::string>{"8", "32", "16"}));
            ASSERT_TRUE(user_select(d, ID_DEPTH_LIST, 2));  // 16: 1024 x 768 exists
            EXPECT_EQ(selected_text(d, ID_RESOLUTION_LIST), "1024 * 768");
            EXPECT_EQ(list_texts(d, ID_RESOLUTION_LIST), (std::vector<std::string>{"800 * 600", "1024 * 768"}));
            EXPECT_EQ(live_settings.ImageCustomBPP, 16);

            ASSERT_TRUE(user_select(d, ID_DEPTH_LIST, 0));  // 8: 800 x 600 and 1200 x 400 tie
            EXPECT_EQ(selected_text(d, ID_RESOLUTION_LIST), "800 * 600");
            EXPECT_EQ(live_settings.ImageCustomWidth, 800);
            EXPECT_EQ(live_settings.ImageCustomHeight, 600);
            EXPECT_EQ(live_settings.ImageCustomBPP, 8);

            // A new resolution takes width and height, never the depth.
            ASSERT_TRUE(user_select(d, ID_RESOLUTION_LIST, 2));
            EXPECT_EQ(live_settings.ImageCustomWidth, 1200);
            EXPECT_EQ(live_settings.ImageCustomHeight, 400);
            EXPECT_EQ(live_settings.ImageCustomBPP, 8);

            ASSERT_TRUE(user_select(d, ID_DEPTH_LIST, 1));  // 32: no 1200 x 400, largest is 1024 x 768
            EXPECT_EQ(selected_text(d, ID_RESOLUTION_LIST), "1024 * 768");
            EXPECT_EQ(live_settings.ImageCustomWidth, 1024);
            EXPECT_EQ(live_settings.ImageCustomBPP, 32);
            user_click(d, ID_CANCEL);
        },
        modes);
}

TEST(ModeListSelection, FindLargestModeLeavesTheSizeWithoutAModeOfThatDepth)
{
    ModeList modes({{640, 480, 16}, {800, 600, 16}, {1200, 400, 16}, {1600, 1200, 32}});
    int width = 1, height = 2;
    find_largest_mode(&width, &height, 16, &modes.list);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    find_largest_mode(&width, &height, 24, &modes.list);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

}  // namespace
