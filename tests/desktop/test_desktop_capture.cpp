// The desktop capture reads what the X root window shows into an Allegro
// bitmap of the desktop's depth, in the pixel layout Allegro uses, through
// shared memory where the server offers it and leaving no segment behind.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "desktop/desktop_capture.h"
#include "screen_capture.h"
#include "shm_segments.h"
#include "xvfb_server.h"

namespace {

uint32_t pattern(int x, int y)
{
    return ((uint32_t)(x * 255 / 319) << 16) | ((uint32_t)(y * 255 / 239) << 8) | (uint32_t)((x ^ y) & 255);
}

struct CaptureCase {
    int server_depth;   // X visual depth
    int desktop_depth;  // bits per pixel expected from get_desktop_depth
    int bitmap_depth;   // the bitmap captured into
    int tolerance;      // per channel, from the narrower of screen and bitmap
    bool shared_memory = true;  // the server offers MIT-SHM
};

void PrintTo(const CaptureCase& c, std::ostream* os)
{
    *os << c.server_depth << "-bit screen into " << c.bitmap_depth << " bpp"
        << (c.shared_memory ? "" : ", no MIT-SHM");
}

class DesktopCapture : public ::testing::TestWithParam<CaptureCase> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_P(DesktopCapture, CopiesTheRootWindow)
{
    const CaptureCase& c = GetParam();
    XvfbServer server(320, 240, c.server_depth, c.shared_memory);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(paint_root(server.display, pattern));
    Capture shown = capture_window(server.display);
    ASSERT_TRUE(shown.ok());
    setenv("DISPLAY", server.display.c_str(), 1);

    int w = 0, h = 0;
    get_desktop_size(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(get_desktop_depth(), c.desktop_depth);

    BITMAP* bitmap = create_bitmap_ex(c.bitmap_depth, 320, 240);
    // Whatever the bitmap held before is written over, nothing left of it.
    clear_to_color(bitmap, makecol_depth(c.bitmap_depth, 255, 0, 255));
    const std::set<long> segments_before = shm_segment_ids();
    ASSERT_TRUE(capture_desktop(bitmap));
    EXPECT_EQ(shm_segments_left_by({(int)getpid()}, segments_before), "");
    PALETTE palette;
    generate_332_palette(palette);
    select_palette(palette);
    int worst = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            int p = getpixel(bitmap, x, y);
            uint32_t want = shown.at(x, y);
            int got[3] = {getr_depth(c.bitmap_depth, p), getg_depth(c.bitmap_depth, p), getb_depth(c.bitmap_depth, p)};
            int expected[3] = {(int)(want >> 16) & 255, (int)(want >> 8) & 255, (int)want & 255};
            for (int k = 0; k < 3; k++)
                worst = std::max(worst, std::abs(got[k] - expected[k]));
        }
    unselect_palette();
    EXPECT_LE(worst, c.tolerance);
    destroy_bitmap(bitmap);
    unsetenv("DISPLAY");
}

const CaptureCase CASES[] = {
    {24, 32, 32, 0},
    {24, 32, 24, 0},
    {24, 32, 16, 8},
    {16, 16, 16, 8},
    {24, 32, 8, 64},  // the 3-3-2 palette lacks (252, 252, 168), given up for black
    {24, 32, 32, 0, false},
    {16, 16, 16, 8, false},
};

INSTANTIATE_TEST_SUITE_P(Depths, DesktopCapture, ::testing::ValuesIn(CASES));

// Each pixel of a screen up to 4096 x 4096 its own colour.
uint32_t unique_pattern(int x, int y)
{
    return ((uint32_t)(x & 255) << 16) | ((uint32_t)(y & 255) << 8) | (uint32_t)((x >> 8) << 4 | (y >> 8));
}

// A screen of more rows than one shared read takes (about 1 MiB of them):
// every band lands on its own rows, the last and shorter one too, with or
// without MIT-SHM.
TEST(DesktopCaptureInBands, ReadsEveryRowOfATallScreen)
{
    if (!system_driver) {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    }
    for (bool shared_memory : {true, false}) {
        SCOPED_TRACE(shared_memory ? "MIT-SHM" : "no MIT-SHM");
        const int width = 1000, height = 700;  // 4000-byte rows: bands of 262 rows, the last of 176
        XvfbServer server(width, height, 24, shared_memory);
        ASSERT_TRUE(server.ok());
        ASSERT_TRUE(paint_root(server.display, unique_pattern));
        Capture shown = capture_window(server.display);
        ASSERT_TRUE(shown.ok());
        setenv("DISPLAY", server.display.c_str(), 1);
        BITMAP* bitmap = create_bitmap_ex(32, width, height);
        clear_to_color(bitmap, makecol32(255, 0, 255));
        const std::set<long> segments_before = shm_segment_ids();
        ASSERT_TRUE(capture_desktop(bitmap));
        EXPECT_EQ(shm_segments_left_by({(int)getpid()}, segments_before), "");
        int wrong = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const int p = getpixel(bitmap, x, y);
                const uint32_t got = (uint32_t)(getr32(p) << 16 | getg32(p) << 8 | getb32(p));
                wrong += got != (shown.at(x, y) & 0xffffffu);
            }
        EXPECT_EQ(shown.at(999, 699) & 0xffffffu, unique_pattern(999, 699));
        EXPECT_EQ(wrong, 0);
        destroy_bitmap(bitmap);
        unsetenv("DISPLAY");
    }
}

int made_depth, made_width, made_height;
BITMAP* make_bitmap(int depth, int width, int height)
{
    made_depth = depth, made_width = width, made_height = height;
    return create_bitmap_ex(depth, width, height);
}
BITMAP* make_nothing(int, int, int)
{
    return nullptr;
}

// The whole desktop in one go: a bitmap of the desktop's size and depth
// holding what the three steps give, on either screen depth, with or
// without MIT-SHM; no bitmap for want of memory.
TEST(DesktopCaptureWhole, EqualsTheStepByStepCapture)
{
    if (!system_driver) {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    }
    for (int server_depth : {24, 16})
        for (bool shared_memory : {true, false}) {
            SCOPED_TRACE(std::to_string(server_depth) + (shared_memory ? "-bit, MIT-SHM" : "-bit, no MIT-SHM"));
            XvfbServer server(320, 240, server_depth, shared_memory);
            ASSERT_TRUE(server.ok());
            ASSERT_TRUE(paint_root(server.display, pattern));
            setenv("DISPLAY", server.display.c_str(), 1);
            BITMAP* picture = nullptr;
            const std::set<long> segments_before = shm_segment_ids();
            ASSERT_EQ(capture_whole_desktop(make_bitmap, &picture), PictureRead::Read);
            EXPECT_EQ(shm_segments_left_by({(int)getpid()}, segments_before), "");
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(made_depth, get_desktop_depth());
            EXPECT_EQ(made_width, 320);
            EXPECT_EQ(made_height, 240);
            BITMAP* stepwise = create_bitmap_ex(made_depth, 320, 240);
            ASSERT_TRUE(capture_desktop(stepwise));
            int differ = 0;
            for (int y = 0; y < 240; y++)
                for (int x = 0; x < 320; x++)
                    differ += getpixel(picture, x, y) != getpixel(stepwise, x, y);
            EXPECT_EQ(differ, 0);
            destroy_bitmap(stepwise);
            destroy_bitmap(picture);
            EXPECT_EQ(capture_whole_desktop(make_nothing, &picture), PictureRead::NoMemory);
            EXPECT_EQ(picture, nullptr);
            unsetenv("DISPLAY");
        }
}

TEST(DesktopCaptureWithoutDisplay, ReportsNothing)
{
    unsetenv("DISPLAY");
    int w = 1, h = 1;
    get_desktop_size(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(get_desktop_depth(), 0);
    BITMAP* picture = nullptr;
    made_width = 0;
    EXPECT_EQ(capture_whole_desktop(make_bitmap, &picture), PictureRead::Unreadable);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(made_width, 0);
}

}  // namespace
