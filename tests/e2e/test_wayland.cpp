// lumivortex-saver --wayland on a headless sway: every output covered by
// its own plasma, the very frame /s draws at that size; input, SIGTERM and
// new outputs; the X paths under sway's XWayland; and a compositor without
// layer-shell.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "screen_capture.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Nothing moves: every frame of a run is the same.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\nPaletteSource = 2\n";
const char FUNKY[] = "[IMAGESETTINGS]\nImageSource = 1\n";
const char BUILT_IN[] = "[IMAGESETTINGS]\nImageSource = 2\n";

const char TWO_OUTPUTS[] = "output HEADLESS-1 resolution 640x480 position 0 0\n";

// Many colours, none of them covering much: sway's plain background with
// its cursor has about a hundred colours, but one covers nearly all.
bool is_plasma(const Capture& c)
{
    return c.ok() && c.distinct_colours(64) >= 64 && c.count(c.at(0, 0)) < (long)c.pixels.size() / 10;
}

// The output once it shows a plasma that stays the same between two looks.
Capture settled_output(const SwaySession& sway, const std::string& output, TestProcess& p)
{
    Capture last;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = sway.screenshot(output);
        if (is_plasma(c) && last.ok() && c.differing_pixels(last) == 0)
            return c;
        last = c;
        sleep_seconds(0.2);
    }
    return Capture();
}

Capture covered_output(const SwaySession& sway, const std::string& output, TestProcess& p)
{
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = sway.screenshot(output);
        if (is_plasma(c))
            return c;
        sleep_seconds(0.1);
    }
    return Capture();
}

// The frame /s draws with these settings on a screen of this size.
Capture full_screen_frame(int width, int height, const std::string& settings)
{
    XvfbServer server(width, height, 24);
    if (!server.ok())
        return Capture();
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    dir.write("lumivort.ini", settings);
    TestProcess p;
    p.start({exe, "/s"}, server.display, {"XDG_RUNTIME_DIR=" + dir.path});
    Capture last, settled;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display);
        if (is_plasma(c) && last.ok() && c.differing_pixels(last) == 0) {
            settled = c;
            break;
        }
        last = c;
        sleep_seconds(0.3);
    }
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    return settled;
}

#define SKIP_WITHOUT(session)                          \
    do {                                               \
        if (!(session).ok())                           \
            GTEST_SKIP() << (session).skip_reason;     \
        ASSERT_TRUE((session).started()) << "compositor did not start"; \
    } while (0)

// The user here has no wallpaper the program can read (none, or GNOME's
// default WebP): the built-in pattern, said in one line.
bool one_stand_in_line(const std::string& log, const std::string& program)
{
    const std::string start = program + ": the desktop cannot be read";
    const std::string end = "; using the built-in pattern\n";
    return log.rfind(start, 0) == 0 && log.size() >= end.size() &&
           log.compare(log.size() - end.size(), end.size(), end) == 0 && log.find('\n') == log.size() - 1;
}

void add_output(const SwaySession& sway, const std::string& name, const std::string& mode, int x)
{
    ASSERT_EQ(sway.swaymsg({"create_output"}), 0);
    ASSERT_EQ(sway.swaymsg({"output", name, "resolution", mode, "position", std::to_string(x), "0"}), 0);
}

}  // namespace

TEST(Wayland, EachOutputShowsTheFullScreenFrameOfItsOwnSize)
{
    struct Case {
        const char* name;
        const char* image;
        const char* second_scale;  // drawn at scale x logical size: every pixel of the mode
    };
    const Case cases[] = {
        {"funky palette", FUNKY, "1"},
        {"built-in image", BUILT_IN, "1"},
        {"built-in image, second output at scale 2", BUILT_IN, "2"},
    };
    for (const Case& c : cases) {
        SwaySession sway(TWO_OUTPUTS);
        SKIP_WITHOUT(sway);
        add_output(sway, "HEADLESS-2", "800x600", 640);
        ASSERT_EQ(sway.swaymsg({"output", "HEADLESS-2", "scale", c.second_scale}), 0);
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        sway.write("lumivort.ini", std::string(STILL) + c.image);
        TestProcess p;
        sway.start(p, {saver, "--wayland"});
        Capture first = settled_output(sway, "HEADLESS-1", p);
        Capture second = settled_output(sway, "HEADLESS-2", p);
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0)) << c.name;
        EXPECT_EQ(p.status, 0) << c.name;
        ASSERT_EQ(first.width, 640) << c.name;
        ASSERT_EQ(first.height, 480) << c.name;
        ASSERT_EQ(second.width, 800) << c.name;
        ASSERT_EQ(second.height, 600) << c.name;

        Capture small = full_screen_frame(640, 480, std::string(STILL) + c.image);
        Capture large = full_screen_frame(800, 600, std::string(STILL) + c.image);
        ASSERT_TRUE(small.ok() && large.ok()) << c.name;
        EXPECT_EQ(first.differing_pixels(small), 0) << c.name;
        EXPECT_EQ(second.differing_pixels(large), 0) << c.name;
        if (first.differing_pixels(small) != 0) {
            first.save_ppm(std::string("/tmp/wayland-") + c.name + "-got.ppm");
            small.save_ppm(std::string("/tmp/wayland-") + c.name + "-want.ppm");
        }
    }
}

TEST(Wayland, OutputsMoveAndAnOutputAddedLaterIsCovered)
{
    SwaySession sway(TWO_OUTPUTS);
    SKIP_WITHOUT(sway);
    add_output(sway, "HEADLESS-2", "800x600", 640);
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    TestProcess p;
    sway.start(p, {saver, "--wayland"});  // the default settings
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        Capture before = covered_output(sway, output, p);
        ASSERT_TRUE(before.ok()) << output;
        // However slowly a loaded machine draws, the picture moves on.
        bool moved = false;
        for (double deadline = now_seconds() + 10; !moved && now_seconds() < deadline; sleep_seconds(0.1)) {
            Capture now = sway.screenshot(output);
            moved = is_plasma(now) && now.differing_pixels(before) > 0;
        }
        EXPECT_TRUE(moved) << output << " stands still";
    }

    add_output(sway, "HEADLESS-3", "320x240", 1440);
    Capture added = covered_output(sway, "HEADLESS-3", p);
    EXPECT_EQ(added.width, 320);
    EXPECT_TRUE(is_plasma(added)) << "the new output is not covered";
    EXPECT_TRUE(p.running());
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(3.0));
    EXPECT_EQ(p.status, 0);
}

TEST(Wayland, EndsAtOnceOnPointerKeyOrSignal)
{
    enum Ending { Pointer, Key, Signal };
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {{"pointer movement", Pointer}, {"key", Key}, {"SIGTERM", Signal}};
    for (const Case& c : cases) {
        SwaySession sway(TWO_OUTPUTS);
        SKIP_WITHOUT(sway);
        if (c.ending == Key && !have_program("wtype"))
            GTEST_SKIP() << "wtype is not installed (scripts/setup installs it)";
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        // Normal priority: at idle priority a busy machine may give the saver
        // no processor for a while, which would time the scheduler.
        sway.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n");
        TestProcess p;
        sway.start(p, {saver, "--wayland"});
        ASSERT_TRUE(covered_output(sway, "HEADLESS-1", p).ok()) << c.name;
        // The pointer's place when the surface appears is no movement.
        sleep_seconds(0.5);
        ASSERT_TRUE(p.running()) << c.name << ": ended by itself";

        switch (c.ending) {
        case Pointer:
            ASSERT_EQ(sway.swaymsg({"seat", "-", "cursor", "move", "7", "5"}), 0);
            break;
        case Key:
            // The keyboard is there 0.4 s before the key, so the saver has it.
            ASSERT_EQ(sway.run({"wtype", "-s", "400", "-k", "space"}), 0);
            break;
        case Signal:
            p.signal(SIGTERM);
            break;
        }
        EXPECT_TRUE(p.wait_for_exit(0.3)) << c.name << ": still running 0.3 s later";
        p.wait_for_exit(3.0);
        EXPECT_EQ(p.status, 0) << c.name;
    }
}

TEST(Wayland, SlashSInAWaylandSessionCoversTheOutputsOnce)
{
    SwaySession sway(TWO_OUTPUTS);
    SKIP_WITHOUT(sway);
    if (!have_program("wtype"))
        GTEST_SKIP() << "wtype is not installed (scripts/setup installs it)";
    std::string exe = sway.install(LUMIVORTEX_EXE);
    TestProcess full;
    sway.start(full, {exe, "/s"});
    EXPECT_TRUE(is_plasma(covered_output(sway, "HEADLESS-1", full)));
    // The single-instance guard holds on this path too: a second run ends at once.
    EXPECT_EQ(sway.run({exe, "/s"}, nullptr, 10.0), 255);
    ASSERT_TRUE(full.running());
    ASSERT_EQ(sway.run({"wtype", "-s", "400", "-k", "space"}), 0);
    EXPECT_TRUE(full.wait_for_exit(3.0));
    EXPECT_EQ(full.status, 0);
}

TEST(Wayland, WindowWithoutAnXDisplayIsAnOrdinaryWaylandWindow)
{
    SwaySession sway(TWO_OUTPUTS);
    SKIP_WITHOUT(sway);
    if (!have_program("wtype"))
        GTEST_SKIP() << "wtype is not installed (scripts/setup installs it)";
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    TestProcess window;
    sway.start(window, {saver, "--window"});
    // sway tiles it over the output, below its title bar.
    EXPECT_TRUE(is_plasma(covered_output(sway, "HEADLESS-1", window)));
    sleep_seconds(0.3);
    ASSERT_TRUE(window.running()) << "status " << window.status;
    ASSERT_EQ(sway.run({"wtype", "-s", "400", "-k", "q"}), 0);
    EXPECT_TRUE(window.wait_for_exit(3.0)) << "q did not end it";
    EXPECT_EQ(window.status, 0);
}

TEST(Wayland, XPathsUnderXWaylandShowAPictureAndLive)
{
    SwaySession sway(TWO_OUTPUTS, true);
    SKIP_WITHOUT(sway);
    if (!have_program("wtype"))
        GTEST_SKIP() << "wtype is not installed (scripts/setup installs it)";
    std::string x = sway.x_display();
    ASSERT_FALSE(x.empty());
    std::string exe = sway.install(LUMIVORTEX_EXE);
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);

    // The default settings read the desktop, which XWayland's root cannot give.
    TestProcess full;
    sway.start_logged(full, {exe, "/s"}, "full.log", false, {"DISPLAY=" + x});
    EXPECT_TRUE(is_plasma(covered_output(sway, "HEADLESS-1", full))) << "/s shows no picture";
    sleep_seconds(0.5);
    ASSERT_TRUE(full.running()) << "/s died, status " << full.status;
    ASSERT_EQ(sway.run({"wtype", "-s", "400", "-k", "space"}), 0);
    EXPECT_TRUE(full.wait_for_exit(3.0)) << "/s did not end on a key";
    EXPECT_EQ(full.status, 0);
    EXPECT_TRUE(one_stand_in_line(sway.read("full.log"), "lumivortex")) << sway.read("full.log");

    TestProcess window;
    sway.start_logged(window, {saver, "--window"}, "window.log", false, {"DISPLAY=" + x});
    EXPECT_TRUE(is_plasma(covered_output(sway, "HEADLESS-1", window))) << "--window shows no picture";
    sleep_seconds(0.5);
    ASSERT_TRUE(window.running()) << "--window died, status " << window.status;
    window.signal(SIGTERM);
    EXPECT_TRUE(window.wait_for_exit(3.0));
    EXPECT_EQ(window.status, 0);
    EXPECT_TRUE(one_stand_in_line(sway.read("window.log"), "lumivortex-saver")) << sway.read("window.log");
}

TEST(Wayland, AWaylandDisplayThatDoesNotAnswerLeavesSlashSOnX)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    dir.write("lumivort.ini", std::string(STILL) + FUNKY);
    TestProcess p;
    p.start({exe, "/s"}, server.display, {"XDG_RUNTIME_DIR=" + dir.path, "WAYLAND_DISPLAY=no-such-compositor"});
    bool shown = false;
    for (double deadline = now_seconds() + 20; !shown && now_seconds() < deadline && p.running();
         sleep_seconds(0.2))
        shown = is_plasma(capture_window(server.display));
    EXPECT_TRUE(shown) << "status " << p.status;
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(3.0));
}

TEST(Wayland, ACompositorWithoutLayerShellGetsOneClearLine)
{
    SwaySession weston("", false, true);
    SKIP_WITHOUT(weston);
    std::string saver = weston.install(LUMIVORTEX_SAVER_EXE);
    std::string output;
    EXPECT_EQ(weston.run({saver, "--wayland"}, &output), 1);
    EXPECT_NE(output.find("lumivortex-saver: this Wayland compositor has no layer-shell"), std::string::npos)
        << output;
    EXPECT_NE(output.find("--window"), std::string::npos) << output;
}
