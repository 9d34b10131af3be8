// lumivortex-saver --idle on an X screen of two monitors (Xephyr with
// Xinerama over two screens inside a private Xvfb, and RandR monitors set on
// an Xvfb): each monitor shows the full-screen frame of its own size, and
// what lies on no monitor stays black.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <fstream>
#include <string>

#include "screen_capture.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Nothing moves: every frame of a run is the same.
const std::string STILL =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\nPaletteSource = 2\n";
const std::string BUILT_IN = STILL + "[IMAGESETTINGS]\nImageSource = 2\n";
const std::string DESKTOP = STILL + "[IMAGESETTINGS]\nImageSource = 3\n";

// A desktop that differs everywhere on the 1440 x 600 screen.
uint32_t desktop_pattern(int x, int y)
{
    return ((uint32_t)(x * 255 / 1439) << 16) | ((uint32_t)(y * 255 / 599) << 8) | (uint32_t)(64 + ((x ^ y) & 127));
}

// What the second monitor, at x = 800, shows of it.
uint32_t right_desktop_pattern(int x, int y)
{
    return desktop_pattern(800 + x, y);
}

std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool is_plasma(const Capture& c)
{
    return c.ok() && c.distinct_colours(64) >= 64 && c.count(c.at(0, 0)) < (long)c.pixels.size() / 10;
}

// What `look` shows once its `part` is a plasma that stays the same between
// two looks; empty when that does not come.
template <typename Look, typename Part>
Capture settled(Look look, Part part, TestProcess& p)
{
    Capture last;
    for (double deadline = now_seconds() + 30; now_seconds() < deadline && p.running(); sleep_seconds(0.3)) {
        Capture c = look();
        if (c.ok() && is_plasma(part(c)) && last.ok() && c.differing_pixels(last) == 0)
            return c;
        last = c;
    }
    return Capture();
}

// The frame /s draws with these settings on a screen of this size, and this
// desktop when given.
Capture full_screen_frame(int width, int height, const std::string& settings,
                          uint32_t (*desktop)(int x, int y) = nullptr)
{
    XvfbServer server(width, height, 24);
    if (!server.ok() || (desktop && !paint_root(server.display, desktop)))
        return Capture();
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    dir.write("lumivort.ini", settings);
    TestProcess p;
    p.start({exe, "/s"}, server.display, {"XDG_RUNTIME_DIR=" + dir.path});
    Capture c = settled([&] { return capture_window(server.display); }, [](const Capture& c) { return c; }, p);
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    return c;
}

// Xephyr in a window of `host`, on the display number it picks itself.
struct Xephyr {
    TestProcess process;
    std::string display;

    Xephyr(const XvfbServer& host, const TempDir& dir, const std::vector<std::string>& options)
    {
        std::string number_file = dir.file("xephyr-display");
        std::string command = "exec Xephyr -displayfd 3 -nolisten tcp -ac -noreset";
        for (const std::string& o : options)
            command += " " + o;
        process.start({"sh", "-c", command + " 3>" + number_file + " >/dev/null 2>&1"}, host.display);
        for (double deadline = now_seconds() + 15; now_seconds() < deadline && process.running(); sleep_seconds(0.05)) {
            std::string number = text_of(number_file);
            if (number.empty() || number.back() != '\n')
                continue;
            std::string name = ":" + number.substr(0, number.size() - 1);
            if (Display* d = XOpenDisplay(name.c_str())) {
                XCloseDisplay(d);
                display = name;
                return;
            }
        }
    }
    bool ok() const { return !display.empty(); }
};

// Each case's screen is 1440 x 600 with a monitor of 800 x 600 at its left
// and one of 640 x 480 beside it.
class MonitorCover : public ::testing::Test {
protected:
    static Capture left_frame, right_frame;  // with the built-in image

    static void SetUpTestSuite()
    {
        left_frame = full_screen_frame(800, 600, BUILT_IN);
        right_frame = full_screen_frame(640, 480, BUILT_IN);
    }

    // Covers `display` with lumivortex-saver --idle, checks each monitor's
    // frame (and the black below the smaller one, where the server keeps
    // pixels there), then ends the saver with SIGTERM.
    static void expect_cover_per_monitor(const std::string& display, const std::string& settings,
                                         const Capture& left_want, const Capture& right_want, bool below_readable,
                                         const std::string& renderer = "")
    {
        ASSERT_TRUE(left_want.ok() && right_want.ok()) << "no reference frames";
        TempDir dir;
        std::string saver = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", settings);
        std::string log_path = dir.file("saver.log");
        TestProcess p;
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path};
        if (!renderer.empty())
            env.push_back("LUMIVORTEX_RENDERER=" + renderer);
        p.start({"sh", "-c", "exec \"$0\" \"$@\" 2>" + log_path, saver, "--idle", "1"}, display, env);

        auto left = [](const Capture& c) { return c.crop(0, 0, 800, 600); };
        auto right = [](const Capture& c) { return c.crop(800, 0, 640, 480); };
        Capture screen = settled([&] { return capture_window(display); },
                                 [&](const Capture& c) { return is_plasma(right(c)) ? left(c) : Capture(); }, p);
        ASSERT_TRUE(screen.ok()) << "no settled cover; " << text_of(log_path);
        ASSERT_EQ(screen.width, 1440);
        ASSERT_EQ(screen.height, 600);
        EXPECT_EQ(left(screen).differing_pixels(left_want), 0) << "the 800x600 monitor";
        EXPECT_EQ(right(screen).differing_pixels(right_want), 0) << "the 640x480 monitor";
        if (below_readable) {
            EXPECT_EQ(screen.crop(800, 480, 640, 120).count(0x000000), 640 * 120) << "on no monitor";
        }

        ASSERT_TRUE(p.running()) << text_of(log_path);
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(5.0)) << "SIGTERM did not end it";
        EXPECT_EQ(p.status, 0) << text_of(log_path);
        if (renderer == "gpu") {
            EXPECT_NE(text_of(log_path).find(": drawing on the GPU ("), std::string::npos) << text_of(log_path);
        }
    }
};

Capture MonitorCover::left_frame, MonitorCover::right_frame;

}  // namespace

// RandR reports the first X screen alone; Xinerama's heads are used. No
// screen holds the area below the second head, so the server has no pixels
// there to read back.
TEST_F(MonitorCover, XineramaHeadsOfTwoXephyrScreensEachGetTheirOwnFrame)
{
    if (!have_program("Xephyr"))
        GTEST_SKIP() << "Xephyr is not installed (scripts/setup --test installs xserver-xephyr)";
    XvfbServer host(1024, 768, 24);
    ASSERT_TRUE(host.ok());
    TempDir dir;
    Xephyr xephyr(host, dir, {"+xinerama", "-screen", "800x600", "-screen", "640x480"});
    ASSERT_TRUE(xephyr.ok()) << "Xephyr did not start";
    expect_cover_per_monitor(xephyr.display, BUILT_IN, left_frame, right_frame, false);
}

// RandR 1.5's monitors on one X screen, which keeps the pixels below the
// second: black. With the desktop as the image, each monitor modulates the
// desktop under it. The same frames when the GPU draws them.
TEST_F(MonitorCover, RandrMonitorsOfOneScreenEachGetTheirOwnFrameAndTheRestIsBlack)
{
    struct Case {
        bool desktop;
        const char* renderer;
    };
    for (const Case& c : {Case{false, ""}, Case{true, ""}, Case{false, "gpu"}, Case{true, "gpu"}}) {
        SCOPED_TRACE(std::string(c.desktop ? "the desktop" : "the built-in image") + " " + c.renderer);
        XvfbServer server(1440, 600, 24);
        ASSERT_TRUE(server.ok());
        ASSERT_EQ(run_command({"xrandr", "--setmonitor", "left", "800/200x600/150+0+0", "screen"}, server.display), 0);
        ASSERT_EQ(run_command({"xrandr", "--setmonitor", "right", "640/160x480/120+800+0", "none"}, server.display),
                  0);
        if (!c.desktop) {
            expect_cover_per_monitor(server.display, BUILT_IN, left_frame, right_frame, true, c.renderer);
            continue;
        }
        ASSERT_TRUE(paint_root(server.display, desktop_pattern));
        expect_cover_per_monitor(server.display, DESKTOP, full_screen_frame(800, 600, DESKTOP, desktop_pattern),
                                 full_screen_frame(640, 480, DESKTOP, right_desktop_pattern), true, c.renderer);
    }
}
