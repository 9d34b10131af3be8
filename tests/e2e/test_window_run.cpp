// lumivortex-saver's window loop under the treatment hosts give it: started
// and ended at any moment, resized in storms, covered and uncovered.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_window.h"
#include "screen_capture.h"
#include "shm_segments.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t HOST_BACKGROUND = 0x123456;
// Normal priority: a saver at idle priority may get no processor at all
// while the machine is busy, which would measure the scheduler, not the saver.
const char NORMAL[] = "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n";
const std::string FUNKY =
    std::string(NORMAL) + "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 2\n";

std::string hex(unsigned long id)
{
    char text[32];
    snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// Voluntary plus involuntary context switches of every thread: how often
// the process woke.
long wake_ups_of(pid_t pid)
{
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            long n = 0;
            if (sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &n) == 1 ||
                sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &n) == 1)
                total += n;
        }
    }
    return total;
}

// The number of the server's clients, as the X-Resource extension lists
// them (xrestop's own connection among them).
int x_client_count(const std::string& display)
{
    std::string out;
    run_command({"xrestop", "-b", "-m", "1"}, display, 20, &out);
    int clients = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        int number;
        char dash;
        if (sscanf(line.c_str(), "%d %c", &number, &dash) == 2 && dash == '-')
            clients++;
    }
    return clients;
}

class WindowRun : public ::testing::Test {
protected:
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        // The funky palette: the plasma covers the whole window.
        dir.write("lumivort.ini", FUNKY);
    }

    Capture wait_until_covered(unsigned long window, TestProcess& p, int width, int height)
    {
        double deadline = now_seconds() + 15;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(server.display, window);
            if (c.ok() && c.width == width && c.height == height && c.count(HOST_BACKGROUND) == 0 &&
                c.distinct_colours(20) >= 20)
                return c;
            sleep_seconds(0.05);
        }
        return Capture();
    }
};

TEST_F(WindowRun, ChurnOfShortRunsLeavesNothingBehind)
{
    // As a host's settings program makes it: windows of any size, the saver
    // ended at any moment, most often while it is still starting.
    const unsigned SEED = 20261215;
    std::mt19937 random(SEED);
    const int SIZES[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 3}, {17, 5}, {64, 48}, {160, 120}, {333, 211}};
    std::set<int> pids;
    std::set<long> segments_before = shm_segment_ids();
    int clients_before = x_client_count(server.display);
    ASSERT_GT(clients_before, 0);
    for (int run = 0; run < 40; run++) {
        const int* size = SIZES[random() % (sizeof SIZES / sizeof SIZES[0])];
        int delay_ms = random() % 601;
        bool by_signal = random() % 2 == 0;
        std::string what = "run " + std::to_string(run) + " (seed " + std::to_string(SEED) + "): " +
                           std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", ended after " +
                           std::to_string(delay_ms) + " ms by " + (by_signal ? "SIGTERM" : "destroying the window");

        // Every other run with the default image source: under a host without
        // a screenshot the desktop's stand-in is looked for first, a longer
        // start for the signal to fall into.
        bool desktop = run % 2 == 1;
        what += desktop ? ", desktop image" : ", funky palette";
        dir.write("lumivort.ini", desktop ? NORMAL : FUNKY);

        HostWindow host(server.display, size[0], size[1], HOST_BACKGROUND);
        ASSERT_TRUE(host.ok()) << what;
        TestProcess p;
        p.start({exe, "-window-id", hex(host.id)}, server.display, {"HOME=" + dir.path});
        pids.insert(p.pid);
        sleep_seconds(delay_ms / 1000.0);
        double start = now_seconds();
        if (by_signal)
            p.signal(SIGTERM);
        else
            host.destroy();
        ASSERT_TRUE(p.wait_for_exit(1.0)) << what << ": still running after 1 s";
        EXPECT_LT(now_seconds() - start, 1.0) << what;
        // 143: killed by the signal before its handler was in place, which is
        // no crash; 1: the window went before the saver could use it.
        EXPECT_TRUE(p.status == 0 || p.status == 1 || p.status == 143) << what << ": status " << p.status;
    }
    EXPECT_EQ(shm_segments_left_by(pids, segments_before), "");
    EXPECT_EQ(x_client_count(server.display), clients_before) << "X clients are left";
}

TEST_F(WindowRun, ResizeStormEndsDrawnEdgeToEdge)
{
    HostWindow host(server.display, 200, 150, HOST_BACKGROUND);
    ASSERT_TRUE(host.ok());
    TestProcess p;
    p.start({exe, "-window-id", hex(host.id)}, server.display);
    ASSERT_TRUE(wait_until_covered(host.id, p, 200, 150).ok());

    // Sixty sizes in two seconds, from 1 x 1 to the whole screen.
    Display* d = static_cast<Display*>(host.connection);
    std::mt19937 random(7);
    const int LAST_WIDTH = 517, LAST_HEIGHT = 309;
    for (int i = 0; i < 60; i++) {
        int width = i == 0 ? 1 : i == 1 ? 1024 : i == 59 ? LAST_WIDTH : 1 + (int)(random() % 1024);
        int height = i == 0 ? 1 : i == 1 ? 768 : i == 59 ? LAST_HEIGHT : 1 + (int)(random() % 768);
        XResizeWindow(d, host.id, (unsigned)width, (unsigned)height);
        XFlush(d);
        sleep_seconds(2.0 / 60);
    }
    XSync(d, False);
    Capture last = wait_until_covered(host.id, p, LAST_WIDTH, LAST_HEIGHT);
    ASSERT_TRUE(last.ok()) << "the last size was not drawn edge to edge";
    ASSERT_TRUE(p.running());
    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(1.0));
    EXPECT_EQ(p.status, 0);
}

TEST_F(WindowRun, CoveredWindowStopsDrawingUntilUncovered)
{
    HostWindow host(server.display, 320, 200, HOST_BACKGROUND);
    ASSERT_TRUE(host.ok());
    TestProcess p;
    p.start({exe, "-window-id", hex(host.id)}, server.display);
    ASSERT_TRUE(wait_until_covered(host.id, p, 320, 200).ok());

    // A drawing saver wakes at least once a frame; a stopped one hardly at all.
    long before = wake_ups_of(p.pid);
    sleep_seconds(1.0);
    long drawing = wake_ups_of(p.pid) - before;
    EXPECT_GE(drawing, 30) << "not drawing before it was covered";

    {
        HostWindow cover(server.display, 400, 300, 0x000000);
        ASSERT_TRUE(cover.ok());
        sleep_seconds(0.3);  // the covering is seen
        before = wake_ups_of(p.pid);
        sleep_seconds(1.0);
        long covered = wake_ups_of(p.pid) - before;
        printf("wake-ups in a second: %ld drawing, %ld covered\n", drawing, covered);
        EXPECT_LE(covered, 5) << "still drawing while covered";
    }  // the cover goes

    Capture first = wait_until_covered(host.id, p, 320, 200);
    ASSERT_TRUE(first.ok());
    sleep_seconds(0.2);
    Capture later = capture_window(server.display, host.id);
    EXPECT_GT(later.differing_pixels(first), 320L * 200 / 10) << "not drawing again after uncovering";
    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(1.0));
    EXPECT_EQ(p.status, 0);
}

// Four coloured quarters, so that a picture of the picture would show.
uint32_t quarters(int x, int y)
{
    static const uint32_t COLOURS[] = {0xC03020, 0x20A040, 0x3040D0, 0xE0C020};
    return COLOURS[(x < 512 ? 0 : 1) + (y < 384 ? 0 : 2)];
}

// The window's picture once it stays the same between two looks.
Capture settled(const std::string& display, unsigned long window, int width, TestProcess& p)
{
    Capture last;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(display, window);
        if (c.ok() && c.width == width && last.ok() && last.width == width && c.distinct_colours(64) >= 64 &&
            c.differing_pixels(last) == 0)
            return c;
        last = c;
        sleep_seconds(0.3);
    }
    return Capture();
}

TEST(OwnWindowRun, KeepsTheDesktopReadAtTheStartThroughResizes)
{
    XvfbServer server(1024, 768);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(paint_root(server.display, quarters));
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
    // Nothing moves, so that a picture of the same size is the same picture.
    dir.write("lumivort.ini",
              "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
              "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
              "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n[IMAGESETTINGS]\nImageSource = 3\n");
    TestProcess p;
    p.start({exe, "--window"}, server.display);
    std::string found;
    double deadline = now_seconds() + 15;
    while (found.empty() && now_seconds() < deadline && p.running()) {
        run_command({"xdotool", "search", "--name", "^Lumivortex$"}, server.display, 5, &found);
        if (found.empty())
            sleep_seconds(0.1);
    }
    ASSERT_FALSE(found.empty()) << "no window named Lumivortex";
    std::string id = found.substr(0, found.find('\n'));
    unsigned long window = std::stoul(id);

    Capture first = settled(server.display, window, 768, p);
    ASSERT_TRUE(first.ok());
    // A window manager makes it smaller, then gives it its size back: the
    // picture is the first one again, not one of the screen with our
    // window on it.
    run_command({"xdotool", "windowsize", id, "500", "300"}, server.display);
    ASSERT_TRUE(settled(server.display, window, 500, p).ok());
    run_command({"xdotool", "windowsize", id, "768", "432"}, server.display);
    Capture again = settled(server.display, window, 768, p);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.differing_pixels(first), 0);

    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(1.0));
    EXPECT_EQ(p.status, 0);
}

}  // namespace
