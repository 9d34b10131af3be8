// Memory bitmaps reach windows in their true colours, whatever the window's
// visual: 32-bit bitmaps as 0x00RRGGBB, whatever layout the library is set
// to; other depths in the library's layout.
#include <gtest/gtest.h>

#include <chrono>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "host_window.h"
#include "platform/hdc_draw.h"
#include "platform/window_layer.h"
#include "screen_capture.h"
#include "xvfb_server.h"

namespace {

LRESULT quiet_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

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

// Vertical stripes of STRIPES: 32-bit bitmaps hold them as 0x00RRGGBB, the
// others in the library's own colour packing.
BITMAP* striped_bitmap(int depth, int height)
{
    BITMAP* b = create_bitmap_ex(depth, STRIPE * STRIPE_COUNT, height);
    for (int i = 0; i < STRIPE_COUNT; i++) {
        uint32_t c = STRIPES[i];
        rectfill(b, i * STRIPE, 0, i * STRIPE + STRIPE - 1, height - 1,
                 depth == 32 ? (int)c : makecol_depth(depth, (c >> 16) & 255, (c >> 8) & 255, c & 255));
    }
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
    HWND child = 0;

    explicit Canvas(int depth) : server(320, 240, depth) {}

    bool open(int width, int height)
    {
        if (!server.ok())
            return false;
        setenv("DISPLAY", server.display.c_str(), 1);
        host = new HostWindow(server.display, width, height);
        child = CreateWindowExA(0, "canvas", "", WS_CHILD, 0, 0, width, height, host->id, nullptr,
                                nullptr, nullptr);
        if (!child)
            return false;
        ShowWindow(child, SW_SHOW);
        return true;
    }

    void draw(BITMAP* bitmap, int x, int y)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(child, &paint);
        set_palette_to_hdc(dc, default_palette);
        draw_to_hdc(dc, bitmap, x, y);
        EndPaint(child, &paint);
        RECT r;
        GetClientRect(child, &r);  // a round trip: the pixels are on the server now
    }

    void close()
    {
        // A timer keeps the loop awake, so that a late end of the window
        // cannot hold the test up; it goes with the window.
        SetTimer(child, 99, 50, nullptr);
        delete host;  // destroys the host window and ours with it
        host = nullptr;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        MSG m;
        while (GetMessageA(&m, 0, 0, 0) && std::chrono::steady_clock::now() < deadline)
            DispatchMessageA(&m);
        close_window_connection();
    }
};

class HdcDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        WNDCLASSA c{};
        c.lpfnWndProc = quiet_proc;
        c.lpszClassName = "canvas";
        RegisterClassA(&c);
    }
    void TearDown() override { allegro_exit(); }
};

TEST_F(HdcDraw, TrueColourWindowsShowTheBitmapsColours)
{
    struct Case {
        const char* name;
        int server_depth;
        int bitmap_depth;
        Layout layout;  // the library's 32-bit layout meanwhile
        bool sub_bitmap;
        int tolerance;  // what the visual's channel widths lose
    };
    const Case cases[] = {
        {"32-bit red-high on 24-bit", 24, 32, {16, 8, 0}, false, 0},
        {"32-bit while the library is blue-high, on 24-bit", 24, 32, {0, 8, 16}, false, 0},
        {"32-bit sub-bitmap on 24-bit", 24, 32, {16, 8, 0}, true, 0},
        {"16-bit bitmap on 24-bit", 24, 16, {16, 8, 0}, false, 7},
        {"32-bit red-high on 16-bit", 16, 32, {16, 8, 0}, false, 7},
        {"32-bit while the library is blue-high, on 16-bit", 16, 32, {0, 8, 16}, false, 7},
    };
    for (const Case& c : cases) {
        set_layout_32(c.layout);
        BITMAP* whole = striped_bitmap(c.bitmap_depth, c.sub_bitmap ? 40 : 20);
        // A sub-bitmap's rows are not consecutive in memory.
        BITMAP* bitmap = c.sub_bitmap ? create_sub_bitmap(whole, 0, 10, whole->w, 20) : whole;

        Canvas canvas(c.server_depth);
        ASSERT_TRUE(canvas.open(100, 40)) << c.name;
        canvas.draw(bitmap, 4, 6);
        Capture shot = capture_window(canvas.server.display, canvas.child);
        canvas.close();

        ASSERT_TRUE(shot.ok()) << c.name;
        for (int i = 0; i < STRIPE_COUNT; i++) {
            for (int y : {6, 15, 25}) {
                for (int x : {i * STRIPE + 4, i * STRIPE + 4 + STRIPE - 1}) {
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

TEST_F(HdcDraw, TenBitChannelsKeepFullScale)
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
    BITMAP* bitmap = striped_bitmap(32, 4);
    Canvas canvas(30);
    ASSERT_TRUE(canvas.open(STRIPE * STRIPE_COUNT, 4));
    canvas.draw(bitmap, 0, 0);
    std::vector<unsigned long> raw = canvas.host->raw_pixels(canvas.child);
    canvas.close();
    destroy_bitmap(bitmap);

    ASSERT_EQ(raw.size(), (size_t)STRIPE * STRIPE_COUNT * 4);
    for (int i = 0; i < STRIPE_COUNT; i++)
        EXPECT_EQ(raw[(size_t)2 * STRIPE * STRIPE_COUNT + i * STRIPE + 5], WANT[i]) << "stripe " << i;
}

TEST_F(HdcDraw, ColourMappedVisualGetsDistinctCellsWithoutFailing)
{
    set_layout_32(Layout{16, 8, 0});
    BITMAP* bitmap = striped_bitmap(32, 10);
    Canvas canvas(8);
    ASSERT_TRUE(canvas.open(STRIPE * STRIPE_COUNT, 10));
    canvas.draw(bitmap, 0, 0);
    std::vector<unsigned long> raw = canvas.host->raw_pixels(canvas.child);
    canvas.close();
    destroy_bitmap(bitmap);

    ASSERT_EQ(raw.size(), (size_t)STRIPE * STRIPE_COUNT * 10);
    std::set<unsigned long> cells;
    for (int i = 0; i < STRIPE_COUNT; i++)
        cells.insert(raw[(size_t)5 * STRIPE * STRIPE_COUNT + i * STRIPE + 8]);
    EXPECT_EQ(cells.size(), (size_t)STRIPE_COUNT);
}

}  // namespace
