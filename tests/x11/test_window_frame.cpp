// Frames reach run windows in their true colours, whatever the window's
// visual: 0x00RRGGBB pixels, whatever layout the library is set to, drawn
// straight into the window's image or converted into it, alone or side by
// side at their places.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>
#include <utility>

#include "host_window.h"
#include "screen_capture.h"
#include "shm_segments.h"
#include "x11/target_window.h"
#include "x11/window_frame.h"
#include "xvfb_server.h"

namespace {

const int STRIPE = 16;
const uint32_t STRIPES[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xC86432, 0xFFFFFF};
const int STRIPE_COUNT = 5;

struct Layout {
    int r, g, b;
};

void set_layout_32(Layout l)
{
    _rgb_r_shift_32 = l.r;
    _rgb_g_shift_32 = l.g;
    _rgb_b_shift_32 = l.b;
}

// Vertical stripes of STRIPES as 0x00RRGGBB, as the renderer writes them.
BITMAP* striped_bitmap(int height)
{
    BITMAP* b = create_bitmap_ex(32, STRIPE * STRIPE_COUNT, height);
    for (int i = 0; i < STRIPE_COUNT; i++)
        rectfill(b, i * STRIPE, 0, i * STRIPE + STRIPE - 1, height - 1, (int)STRIPES[i]);
    return b;
}

int channel_error(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = abs((int)((a >> shift) & 255) - (int)((b >> shift) & 255));
        worst = d > worst ? d : worst;
    }
    return worst;
}

// One child window on a fresh server of the given depth; the test draws into
// it between open() and close().
struct Canvas {
    XvfbServer server;
    HostWindow* host = nullptr;
    TargetWindow window;

    explicit Canvas(int depth) : server(320, 240, depth) {}

    bool open(int width, int height)
    {
        if (!server.ok())
            return false;
        setenv("DISPLAY", server.display.c_str(), 1);
        host = new HostWindow(server.display, width, height);
        return open_child_window(&window, host->id, width, height, "canvas");
    }

    // Puts the frame, straight from the window's image when asked and the
    // window allows it; false when that was asked and not allowed.
    bool draw(BITMAP* frame, bool straight)
    {
        bool drawn_straight = straight && draw_frame_into_window_image(&window, frame);
        put_frame(&window, frame);
        int w, h;
        x_window_size(window.window, &w, &h);  // a round trip: the pixels are on the server now
        return drawn_straight == straight;
    }

    // True when the window's end woke the wait by itself, well before its
    // ten-second bound.
    bool close()
    {
        delete host;  // destroys the host window and ours with it
        host = nullptr;
        auto start = std::chrono::steady_clock::now();
        bool ended = false;
        while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            WindowEvent e;
            while (!ended && next_window_event(&window, &e))
                ended = e.kind == WindowEnded;
            if (!ended)
                wait_for_window(&window, -1, 10000000000LL);
        }
        close_target_window(&window);
        return ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
    }
};

// The mode of System V segment `id`, or -1 when there is no such segment.
long segment_mode(int id)
{
    for (const ShmSegment& s : shm_segments())
        if (s.id == id)
            return s.mode;
    return -1;
}

class WindowFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void TearDown() override { allegro_exit(); }
};

TEST_F(WindowFrame, TrueColourWindowsShowTheBitmapsColours)
{
    struct Case {
        const char* name;
        int server_depth;
        Layout layout;  // the library's 32-bit layout meanwhile
        bool sub_bitmap;
        bool straight;  // drawn straight into the window's image
        int tolerance;  // what the visual's channel widths lose
    };
    const Case cases[] = {
        {"red-high on 24-bit, straight", 24, {16, 8, 0}, false, true, 0},
        {"red-high on 24-bit, converted", 24, {16, 8, 0}, false, false, 0},
        {"the library blue-high, on 24-bit, straight", 24, {0, 8, 16}, false, true, 0},
        {"sub-bitmap on 24-bit, converted", 24, {16, 8, 0}, true, false, 0},
        {"red-high on 16-bit, converted", 16, {16, 8, 0}, false, false, 7},
        {"the library blue-high, on 16-bit, converted", 16, {0, 8, 16}, false, false, 7},
    };
    for (const Case& c : cases) {
        set_layout_32(c.layout);
        BITMAP* whole = striped_bitmap(c.sub_bitmap ? 40 : 20);
        // A sub-bitmap's rows are not consecutive in memory.
        BITMAP* bitmap = c.sub_bitmap ? create_sub_bitmap(whole, 0, 10, whole->w, 20) : whole;

        Canvas canvas(c.server_depth);
        ASSERT_TRUE(canvas.open(100, 40)) << c.name;
        EXPECT_TRUE(canvas.draw(bitmap, c.straight)) << c.name << ": not drawn the way asked";
        Capture shot = capture_window(canvas.server.display, canvas.window.window);
        EXPECT_TRUE(canvas.close()) << c.name << ": the window's end did not wake the wait";

        ASSERT_TRUE(shot.ok()) << c.name;
        for (int i = 0; i < STRIPE_COUNT; i++) {
            for (int y : {0, 9, 19}) {
                for (int x : {i * STRIPE, i * STRIPE + STRIPE - 1}) {
                    uint32_t got = shot.at(x, y);
                    EXPECT_LE(channel_error(got, STRIPES[i]), c.tolerance)
                        << c.name << ": stripe " << i << " at (" << x << ", " << y << ") got "
                        << std::hex << got << " want " << STRIPES[i];
                }
            }
        }
        if (bitmap != whole)
            destroy_bitmap(bitmap);
        destroy_bitmap(whole);
    }
}

TEST_F(WindowFrame, FramesSideBySideKeepTheirPlacesAndLeaveTheRestBlack)
{
    struct Case {
        const char* name;
        int server_depth;
        bool straight;
        int tolerance;
    };
    const Case cases[] = {
        {"24-bit, straight", 24, true, 0},
        {"24-bit, converted", 24, false, 0},
        {"16-bit, converted", 16, false, 7},
    };
    // Two frames of 80 x 20 and 80 x 10, the second lower down to the right.
    const int HEIGHTS[2] = {20, 10};
    const int PLACES[2][2] = {{0, 0}, {100, 5}};
    for (const Case& c : cases) {
        set_layout_32(Layout{16, 8, 0});
        Canvas canvas(c.server_depth);
        ASSERT_TRUE(canvas.open(200, 40)) << c.name;
        // White before: the image is made black, not merely new.
        BITMAP* white = create_bitmap_ex(32, 200, 40);
        clear_to_color(white, 0xFFFFFF);
        canvas.draw(white, false);
        destroy_bitmap(white);
        ASSERT_TRUE(prepare_black_window_image(&canvas.window, 200, 40)) << c.name;
        BITMAP* frames[2];
        for (int i = 0; i < 2; i++) {
            frames[i] = striped_bitmap(HEIGHTS[i]);
            bool straight = c.straight && draw_frame_into_window_image(&canvas.window, frames[i], PLACES[i][0],
                                                                       PLACES[i][1]);
            EXPECT_EQ(straight, c.straight) << c.name << ": not drawn the way asked";
            place_frame(&canvas.window, frames[i], PLACES[i][0], PLACES[i][1]);
        }
        put_whole_window(&canvas.window);
        int w, h;
        x_window_size(canvas.window.window, &w, &h);  // a round trip: the pixels are on the server now
        Capture shot = capture_window(canvas.server.display, canvas.window.window);
        EXPECT_TRUE(canvas.close()) << c.name;
        for (BITMAP* frame : frames)
            destroy_bitmap(frame);

        ASSERT_TRUE(shot.ok()) << c.name;
        for (int f = 0; f < 2; f++)
            for (int i = 0; i < STRIPE_COUNT; i++)
                for (int y : {0, HEIGHTS[f] - 1}) {
                    int x = PLACES[f][0] + i * STRIPE + STRIPE / 2, at_y = PLACES[f][1] + y;
                    EXPECT_LE(channel_error(shot.at(x, at_y), STRIPES[i]), c.tolerance)
                        << c.name << ": frame " << f << ", stripe " << i << " at (" << x << ", " << at_y << ")";
                }
        for (auto [x, y] : {std::pair{80, 0}, {99, 10}, {100, 4}, {150, 15}, {0, 20}, {199, 39}})
            EXPECT_EQ(shot.at(x, y), 0u) << c.name << ": not black at (" << x << ", " << y << ")";
    }
}

TEST_F(WindowFrame, TenBitChannelsKeepFullScale)
{
    // 10-bit channels take the 8 bits high and repeat their top two low:
    // 0xC8 = 11001000 becomes 1100100011, 0xFF full scale 0x3FF.
    const unsigned long WANT[STRIPE_COUNT] = {
        0x3FFul << 20,
        0x3FFul << 10,
        0x3FFul,
        (0x323ul << 20) | (0x191ul << 10) | 0x0C8ul,
        0x3FFFFFFFul,
    };
    set_layout_32(Layout{0, 8, 16});
    BITMAP* bitmap = striped_bitmap(4);
    Canvas canvas(30);
    ASSERT_TRUE(canvas.open(STRIPE * STRIPE_COUNT, 4));
    canvas.draw(bitmap, false);
    std::vector<unsigned long> raw = canvas.host->raw_pixels(canvas.window.window);
    EXPECT_TRUE(canvas.close()) << "the window's end did not wake the wait";
    destroy_bitmap(bitmap);

    ASSERT_EQ(raw.size(), (size_t)STRIPE * STRIPE_COUNT * 4);
    for (int i = 0; i < STRIPE_COUNT; i++)
        EXPECT_EQ(raw[(size_t)2 * STRIPE * STRIPE_COUNT + i * STRIPE + 5], WANT[i]) << "stripe " << i;
}

TEST_F(WindowFrame, ColourMappedVisualGetsDistinctCellsWithoutFailing)
{
    set_layout_32(Layout{16, 8, 0});
    BITMAP* bitmap = striped_bitmap(10);
    Canvas canvas(8);
    ASSERT_TRUE(canvas.open(STRIPE * STRIPE_COUNT, 10));
    canvas.draw(bitmap, false);
    std::vector<unsigned long> raw = canvas.host->raw_pixels(canvas.window.window);
    EXPECT_TRUE(canvas.close()) << "the window's end did not wake the wait";
    destroy_bitmap(bitmap);

    ASSERT_EQ(raw.size(), (size_t)STRIPE * STRIPE_COUNT * 10);
    std::set<unsigned long> cells;
    for (int i = 0; i < STRIPE_COUNT; i++)
        cells.insert(raw[(size_t)5 * STRIPE * STRIPE_COUNT + i * STRIPE + 8]);
    EXPECT_EQ(cells.size(), (size_t)STRIPE_COUNT);
}

TEST_F(WindowFrame, SharedImageIsMarkedForRemovalYetAttachedByTheServer)
{
    // A run ended at any moment, even killed outright, must leave no segment
    // behind: it is marked for removal before the server attaches it, and
    // the server still draws from it.
    set_layout_32(Layout{16, 8, 0});
    BITMAP* bitmap = striped_bitmap(20);
    Canvas canvas(24);
    ASSERT_TRUE(canvas.open(STRIPE * STRIPE_COUNT, 20));
    EXPECT_TRUE(canvas.draw(bitmap, true));
    ASSERT_TRUE(canvas.window.image.shared) << "the server did not attach the marked segment";
    int id = canvas.window.image.segment.shmid;
    long mode = segment_mode(id);
    Capture shot = capture_window(canvas.server.display, canvas.window.window);
    EXPECT_TRUE(canvas.close());
    destroy_bitmap(bitmap);

    ASSERT_GE(mode, 0) << "segment " << id << " is not listed";
    EXPECT_NE(mode & SHM_DEST_BIT, 0) << "segment " << id << " in use is not marked for removal";
    ASSERT_TRUE(shot.ok());
    for (int i = 0; i < STRIPE_COUNT; i++)
        EXPECT_EQ(shot.at(i * STRIPE + 3, 10), STRIPES[i]) << "stripe " << i;
    EXPECT_EQ(segment_mode(id), -1) << "segment " << id << " outlived the window";
}

}  // namespace
