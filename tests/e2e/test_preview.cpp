// The preview role end to end: `lumivortex /p <id>` draws the live plasma
// into a window of a host program (here: the test) until that window goes.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host_window.h"
#include "screen_capture.h"
#include "system/instance_lock.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t HOST_BACKGROUND = 0x123456;  // no grey, unlikely in any plasma

std::string ini_with(int image_source, int display_stats, const std::string& image_file = "")
{
    std::string ini = "[IMAGESETTINGS]\nImageSource = " + std::to_string(image_source) + "\n";
    if (!image_file.empty())
        ini += "ImageFileName = " + image_file + "\n";
    ini += "[RENDERINGSETTINGS]\nDisplayStats = " + std::to_string(display_stats) + "\n";
    return ini;
}

// Processor time (user + system) of a process so far, in seconds.
double cpu_seconds_of(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields after the name start at number 3 (state); utime and stime are 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; number++) {
        if (number == 14)
            utime = std::stol(field);
        if (number == 15)
            stime = std::stol(field);
    }
    return (double)(utime + stime) / sysconf(_SC_CLK_TCK);
}

class Preview : public ::testing::Test {
protected:
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_EXE);
    }

    void start(TestProcess& p, const std::string& ini, const std::string& handle)
    {
        dir.write("lumivort.ini", ini);
        p.start({exe, "/p", handle}, server.display);
    }

    // Waits until the host shows our child over all of it, drawn.
    Capture wait_until_drawn(const HostWindow& host, TestProcess& p)
    {
        double deadline = now_seconds() + 15;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(server.display, host.id);
            if (c.ok() && c.count(HOST_BACKGROUND) < (long)c.pixels.size() / 2 &&
                c.distinct_colours(50) >= 50)
                return c;
            sleep_seconds(0.05);
        }
        return Capture();
    }
};

TEST_F(Preview, FillsTheHostWindowAnimatesIgnoresInputAndEndsWithIt)
{
    struct Case {
        const char* name;
        int image_source;
    };
    const Case cases[] = {{"raw plasma", 1}, {"built-in image", 2}};
    const int W = 301, H = 173;

    for (const Case& c : cases) {
        HostWindow host(server.display, W, H, HOST_BACKGROUND);
        ASSERT_TRUE(host.ok());
        TestProcess p;
        start(p, ini_with(c.image_source, 0), std::to_string(host.id));

        Capture first = wait_until_drawn(host, p);
        ASSERT_TRUE(first.ok()) << c.name << ": nothing drawn";
        // One child, exactly over the host's client area.
        auto children = host.children();
        ASSERT_EQ(children.size(), 1u) << c.name;
        EXPECT_EQ(children[0].x, 0) << c.name;
        EXPECT_EQ(children[0].y, 0) << c.name;
        EXPECT_EQ(children[0].width, W) << c.name;
        EXPECT_EQ(children[0].height, H) << c.name;
        EXPECT_TRUE(children[0].viewable) << c.name;
        // Every pixel is the preview's, up to the last row and column.
        EXPECT_LE(first.count(HOST_BACKGROUND), (long)W * H / 1000) << c.name;
        EXPECT_NE(first.crop(W - 1, 0, 1, H).count(HOST_BACKGROUND), H) << c.name;
        EXPECT_NE(first.crop(0, H - 1, W, 1).count(HOST_BACKGROUND), W) << c.name;

        // Keys, clicks and mouse movement over it do not end it.
        std::string id = std::to_string(host.id);
        std::string chatter;  // xdotool's complaints about the missing focus
        run_command({"xdotool", "mousemove", "--window", id, "100", "80"}, server.display, 20,
                    &chatter);
        run_command({"xdotool", "mousemove_relative", "--", "17", "-9"}, server.display, 20,
                    &chatter);
        run_command({"xdotool", "click", "1"}, server.display, 20, &chatter);
        run_command({"xdotool", "key", "--window", id, "a", "space", "Escape", "Return"},
                    server.display, 20, &chatter);
        run_command({"xdotool", "key", "a", "Escape"}, server.display, 20, &chatter);
        sleep_seconds(0.3);
        EXPECT_TRUE(p.running()) << c.name;

        // It moves: later frames differ in a good part of the area.
        Capture later = capture_window(server.display, host.id);
        ASSERT_TRUE(later.ok());
        EXPECT_GT(later.differing_pixels(first), (long)W * H / 10) << c.name;

        // The host's window goes: the preview ends, with 0, within a second.
        host.destroy();
        EXPECT_TRUE(p.wait_for_exit(1.0)) << c.name;
        EXPECT_EQ(p.status, 0) << c.name;
    }
}

TEST_F(Preview, WithoutAUsableWindowItEndsAtOnceDrawingNothing)
{
    HostWindow gone(server.display, 10, 10);
    unsigned long gone_id = gone.id;
    gone.destroy();
    auto pattern = [](int x, int y) -> uint32_t { return (uint32_t)((x * 7) ^ (y * 13)) & 0xFFFFFF; };
    ASSERT_TRUE(paint_root(server.display, pattern));
    Capture before = capture_window(server.display);

    struct Case {
        std::string handle;
        bool with_display;
    };
    const Case cases[] = {
        {"0", true}, {"x", true}, {std::to_string(gone_id), true}, {"12345", false}};
    dir.write("lumivort.ini", ini_with(1, 0));
    for (const Case& c : cases) {
        TestProcess p;
        p.start({exe, "/p", c.handle}, c.with_display ? server.display : "");
        std::string name = "/p " + c.handle + (c.with_display ? "" : " without a display");
        EXPECT_TRUE(p.wait_for_exit(5.0)) << name;
        EXPECT_EQ(p.status, 0) << name;
    }
    Capture after = capture_window(server.display);
    EXPECT_EQ(after.differing_pixels(before), 0);
}

TEST_F(Preview, TinyAndHugeWindowsAreDrawnWithoutTrouble)
{
    struct Case {
        int width, height, image_source;
    };
    const Case cases[] = {{1, 1, 1}, {1, 1, 2}, {7, 3, 2}, {2000, 1500, 1}, {2000, 1500, 2}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) +
                           ", image source " + std::to_string(c.image_source);
        HostWindow host(server.display, c.width, c.height, HOST_BACKGROUND);
        TestProcess p;
        start(p, ini_with(c.image_source, 0), std::to_string(host.id));
        double deadline = now_seconds() + 15;
        while (p.running() && host.children().empty() && now_seconds() < deadline)
            sleep_seconds(0.02);
        ASSERT_EQ(host.children().size(), 1u) << name;
        sleep_seconds(0.2);  // a few frames
        EXPECT_TRUE(p.running()) << name;
        host.destroy();
        EXPECT_TRUE(p.wait_for_exit(2.0)) << name;
        EXPECT_EQ(p.status, 0) << name;
    }
}

TEST_F(Preview, MissingImageFileEndsThePreviewWithoutAWindow)
{
    HostWindow host(server.display, 120, 90, HOST_BACKGROUND);
    TestProcess p;
    start(p, ini_with(5, 0, dir.file("no-such-image.png")), std::to_string(host.id));
    bool child_seen = false;
    double deadline = now_seconds() + 10;
    while (p.running() && now_seconds() < deadline) {
        child_seen = child_seen || !host.children().empty();
        sleep_seconds(0.02);
    }
    EXPECT_TRUE(p.wait_for_exit(0.5));
    EXPECT_EQ(p.status, 0);
    EXPECT_FALSE(child_seen);
    Capture c = capture_window(server.display, host.id);
    EXPECT_EQ(c.count(HOST_BACKGROUND), (long)c.pixels.size());
}

// Allegro's own 8x8 font draws the text we expect to find on the preview.
struct TextMask {
    int width = 0;
    std::vector<bool> set;  // width x 8
};

TextMask render_text(const char* text)
{
    TextMask m;
    BITMAP* b = create_bitmap_ex(32, text_length(font, text), 8);
    clear_to_color(b, 0);
    textout_ex(b, font, text, 0, 0, makecol32(255, 255, 255), -1);
    m.width = b->w;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < b->w; x++)
            m.set.push_back(getpixel(b, x, y) != 0);
    destroy_bitmap(b);
    return m;
}

// Every pixel of the glyphs is white in the capture at (x, y).
bool shows_text(const Capture& c, int x, int y, const TextMask& m)
{
    if (x + m.width > c.width || y + 8 > c.height)
        return false;
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < m.width; i++)
            if (m.set[(size_t)j * m.width + i] && c.at(x + i, y + j) != 0xFFFFFF)
                return false;
    return true;
}

TEST_F(Preview, StatisticsOverlayReadsThePreviewsOwnState)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    struct Line {
        int y;
        const char* text;
    };
    const Line lines[] = {
        {16, "FPS:"},
        {56, "Size: 301 x 173"},
        {64, "BPP: 32"},
        {72, "Double-Buffered"},
        {80, "Wait for vsync: N/A ("},
    };

    HostWindow host(server.display, 301, 173, HOST_BACKGROUND);
    TestProcess p;
    start(p, ini_with(1, 1), std::to_string(host.id));
    Capture c = wait_until_drawn(host, p);
    ASSERT_TRUE(c.ok());
    for (const Line& line : lines)
        EXPECT_TRUE(shows_text(c, 16, line.y, render_text(line.text))) << line.text;
    // The vsync line closes with ON or OFF in brackets.
    const int after = 16 + text_length(font, "Wait for vsync: N/A (");
    EXPECT_TRUE(shows_text(c, after, 80, render_text("ON)")) ||
                shows_text(c, after, 80, render_text("OFF)")));
    // And it is the overlay, not a white area: around the glyphs is plasma.
    EXPECT_LT(c.crop(16, 80, 160, 8).count(0xFFFFFF), 160 * 8 / 2);
    allegro_exit();

    host.destroy();
    EXPECT_TRUE(p.wait_for_exit(1.0));
    EXPECT_EQ(p.status, 0);
}

TEST_F(Preview, RunsWhileAFullScreenInstanceHoldsTheGuard)
{
    int guard = -1;
    ASSERT_EQ(acquire_instance_lock("lumivortex", "Lumivortex Screensaver", &guard), LockTaken);
    // The guard is in force: a full-screen start is refused.
    EXPECT_EQ(run_command({exe, "/s"}, server.display, 10), 255);

    HostWindow host(server.display, 160, 120, HOST_BACKGROUND);
    TestProcess p;
    start(p, ini_with(1, 0), std::to_string(host.id));
    EXPECT_TRUE(wait_until_drawn(host, p).ok());
    host.destroy();
    EXPECT_TRUE(p.wait_for_exit(1.0));
    EXPECT_EQ(p.status, 0);
    release_instance_lock(guard);
}

TEST_F(Preview, ServerGoingAwayEndsThePreviewQuietly)
{
    HostWindow host(server.display, 100, 80, HOST_BACKGROUND);
    TestProcess p;
    start(p, ini_with(1, 0), std::to_string(host.id));
    ASSERT_TRUE(wait_until_drawn(host, p).ok());
    host.close_keeping_window();  // our connection must not see the crash
    server.process.stop();
    EXPECT_TRUE(p.wait_for_exit(5.0));
    EXPECT_EQ(p.status, 0);
}

TEST_F(Preview, SleepsBetweenFrames)
{
    HostWindow host(server.display, 320, 240, HOST_BACKGROUND);
    TestProcess p;
    start(p, ini_with(2, 0), std::to_string(host.id));
    ASSERT_TRUE(wait_until_drawn(host, p).ok());
    const double SPAN = 2.0;
    double cpu_start = cpu_seconds_of(p.pid);
    double wall_start = now_seconds();
    sleep_seconds(SPAN);
    double share = (cpu_seconds_of(p.pid) - cpu_start) / (now_seconds() - wall_start);
    printf("preview 320 x 240, built-in image: %.1f %% of one core\n", share * 100);
    // Not a speed check: a loop that never sleeps would take a whole core.
    EXPECT_LT(share, 0.6);
    host.destroy();
    EXPECT_TRUE(p.wait_for_exit(1.0));
}

}  // namespace
