// lumivortex-saver --wayland on a headless sway: every output covered by
// its own plasma, the very frame /s draws at that size, at integer and
// fractional scales, through layer surfaces or full-screen windows; input,
// SIGTERM and new outputs; the X paths under sway's XWayland; the
// compositors without layer-shell (mutter, weston); and KWin at fractional
// and integer scales, whose buffers have the output's pixels from the first.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// Forces full-screen windows where layer-shell is offered.
const char TOPLEVEL[] = "LUMIVORTEX_WAYLAND_SURFACES=toplevel";

TEST(Wayland, EachOutputShowsTheFullScreenFrameOfItsOwnSize)
{
    struct Case {
        const char* name;
        const char* image;
        int second_width, second_height;  // the second output's mode
        // Every pixel of the mode is drawn: at an integer scale, scale x
        // logical size; at a fractional one (which sway 1.7 reports to
        // clients as the next integer), the mode's own pixels.
        const char* second_scale;
        const char* surfaces;  // an environment setting, or null
    };
    const Case cases[] = {
        {"funky palette", FUNKY, 800, 600, "1", nullptr},
        {"built-in image", BUILT_IN, 800, 600, "1", nullptr},
        {"built-in image, second output at scale 2", BUILT_IN, 800, 600, "2", nullptr},
        {"second output at scale 1.5", BUILT_IN, 960, 720, "1.5", nullptr},
        {"second output at scale 1.25", FUNKY, 800, 600, "1.25", nullptr},
        {"full-screen windows, second output at scale 1.5", BUILT_IN, 960, 720, "1.5", TOPLEVEL},
    };
    for (const Case& c : cases) {
        SwaySession sway(TWO_OUTPUTS);
        SKIP_WITHOUT(sway);
        std::string mode = std::to_string(c.second_width) + "x" + std::to_string(c.second_height);
        add_output(sway, "HEADLESS-2", mode, 640);
        ASSERT_EQ(sway.swaymsg({"output", "HEADLESS-2", "scale", c.second_scale}), 0);
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        sway.write("lumivort.ini", std::string(STILL) + c.image);
        TestProcess p;
        std::vector<std::string> env;
        if (c.surfaces) {
            env.push_back(c.surfaces);
            // sway sends a new full-screen window no pointer enter until the
            // pointer moves, so the window cannot blank the cursor: sway
            // hides it instead, which keeps it out of the screenshots.
            ASSERT_EQ(sway.swaymsg({"seat", "-", "hide_cursor", "100"}), 0);
        }
        sway.start(p, {saver, "--wayland"}, true, env);
        Capture first = settled_output(sway, "HEADLESS-1", p);
        Capture second = settled_output(sway, "HEADLESS-2", p);
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0)) << c.name;
        EXPECT_EQ(p.status, 0) << c.name;
        ASSERT_EQ(first.width, 640) << c.name;
        ASSERT_EQ(first.height, 480) << c.name;
        ASSERT_EQ(second.width, c.second_width) << c.name;
        ASSERT_EQ(second.height, c.second_height) << c.name;

        Capture small = full_screen_frame(640, 480, std::string(STILL) + c.image);
        Capture large = full_screen_frame(c.second_width, c.second_height, std::string(STILL) + c.image);
        ASSERT_TRUE(small.ok() && large.ok()) << c.name;
        EXPECT_EQ(first.differing_pixels(small), 0) << c.name;
        EXPECT_EQ(second.differing_pixels(large), 0) << c.name;
        if (first.differing_pixels(small) != 0) {
            first.save_ppm(std::string("/tmp/wayland-") + c.name + "-got.ppm");
            small.save_ppm(std::string("/tmp/wayland-") + c.name + "-want.ppm");
        }
        if (second.differing_pixels(large) != 0) {
            second.save_ppm(std::string("/tmp/wayland-") + c.name + "-second-got.ppm");
            large.save_ppm(std::string("/tmp/wayland-") + c.name + "-second-want.ppm");
        }
    }
}

// An INI file from (section, line) pairs: a section named twice would hide
// its second half from the reader.
std::string ini_text(const std::vector<std::pair<std::string, std::string>>& lines)
{
    std::map<std::string, std::string> sections;
    for (const auto& l : lines)
        sections[l.first] += l.second + "\n";
    std::string text;
    for (const auto& s : sections)
        text += "[" + s.first + "]\n" + s.second;
    return text;
}

// A 24-bit BMP file of a colour gradient, at the size of the screen so that
// /s takes it as it is.
std::string gradient_bmp(int width, int height)
{
    const int row = (width * 3 + 3) & ~3;
    const uint32_t data = 54, size = data + (uint32_t)(row * height);
    std::string b = "BM";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) b += (char)(v >> (8 * i) & 255); };
    auto u16 = [&](uint16_t v) { b += (char)(v & 255); b += (char)(v >> 8); };
    u32(size), u32(0), u32(data), u32(40), u32((uint32_t)width), u32((uint32_t)height), u16(1), u16(24);
    u32(0), u32(size - data), u32(2835), u32(2835), u32(0), u32(0);
    for (int y = height - 1; y >= 0; y--) {
        for (int x = 0; x < width; x++)
            b += (char)(64 + (x ^ y) % 128), b += (char)(y * 255 / (height - 1)), b += (char)(x * 255 / (width - 1));
        b.append((size_t)(row - width * 3), '\0');
    }
    return b;
}

// lumivortex-saver's options override lumivort.ini on Wayland as on X11:
// each gives the frame /s draws with the same value written into the file,
// under --wayland and under --idle's cover alike. The file's own settings
// move, so a dropped --speed 0 never settles.
TEST(Wayland, SaverOptionsOverrideTheSettingsFile)
{
    using Lines = std::vector<std::pair<std::string, std::string>>;
    const Lines moving = {{"PROGRAMSETTINGS", "UseIdlePriorityClass = 0"}, {"IMAGESETTINGS", "ImageSource = 2"}};
    const std::string picture = "picture.bmp";
    struct Case {
        const char* name;
        std::vector<std::string> options;  // --speed 0 comes with each
        Lines settings;                    // the same written into the file
        bool palette;                      // the plasma alone: 256 colours at most
    };
    const Case cases[] = {
        {"image none, funky palette", {"--image", "none", "--palette", "funky"},
         {{"IMAGESETTINGS", "ImageSource = 1"}, {"PLASMACOLOURSETTINGS", "PaletteSource = 2"}}, true},
        {"simple palette alone drops the image", {"--palette", "simple"},
         {{"IMAGESETTINGS", "ImageSource = 1"}, {"PLASMACOLOURSETTINGS", "PaletteSource = 1"}}, true},
        {"image file, intensity wrapping", {"--image", picture, "--intensity-wrap", "yes"},
         {{"IMAGESETTINGS", "ImageSource = 5"}, {"PLASMASETTINGS", "FullIntensityWrap = 1"}}, false},
        {"colour space and intensity", {"--colour-space", "rgb", "--intensity", "40"},
         {{"PLASMACOLOURSETTINGS", "FunkyPaletteEffectColourSpace = 1"}, {"PLASMAEFFECTSSETTINGS", "UseColorSpace = 1"},
          {"PLASMASETTINGS", "Intensity = 40"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwaySession sway("output HEADLESS-1 resolution 640x480 position 0 0\n");
        SKIP_WITHOUT(sway);
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        sway.write("lumivort.ini", ini_text(moving));
        sway.write(picture, gradient_bmp(640, 480));
        const std::string picture_path = sway.folder + "/" + picture;

        // The file's values, the case's in place of those it overrides.
        Lines settings = c.settings;
        settings.push_back({"GLOBALSETTINGS", "GlobalSpeed = 0"});
        settings.push_back({"IMAGESETTINGS", "ImageFileName = " + picture_path});
        for (const auto& m : moving) {
            const std::string key = m.second.substr(0, m.second.find(" ="));
            bool overridden = false;
            for (const auto& l : c.settings)
                overridden = overridden || l.second.rfind(key + " =", 0) == 0;
            if (!overridden)
                settings.push_back(m);
        }
        Capture expected = full_screen_frame(640, 480, ini_text(settings));
        ASSERT_TRUE(expected.ok());
        if (c.palette) {
            EXPECT_LE(expected.distinct_colours(257), 256);
        }
        for (const char* mode : {"--wayland", "--idle"}) {
            SCOPED_TRACE(mode);
            std::vector<std::string> argv = {saver, mode};
            if (mode == std::string("--idle"))
                argv.push_back("1");
            for (const std::string& o : c.options)
                argv.push_back(o == picture ? picture_path : o);
            argv.push_back("--speed");
            argv.push_back("0");
            TestProcess p;
            sway.start_logged(p, argv, "saver.log", true);
            Capture shown = settled_output(sway, "HEADLESS-1", p);
            p.signal(SIGTERM);
            EXPECT_TRUE(p.wait_for_exit(5.0));
            EXPECT_EQ(p.status, 0) << sway.read("saver.log");
            ASSERT_TRUE(shown.ok()) << sway.read("saver.log");
            EXPECT_EQ(shown.differing_pixels(expected), 0);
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
        const char* surfaces;  // an environment setting, or null
    };
    const Case cases[] = {
        {"pointer movement", Pointer, nullptr},
        {"key", Key, nullptr},
        {"SIGTERM", Signal, nullptr},
        {"pointer movement over full-screen windows", Pointer, TOPLEVEL},
        {"key in full-screen windows", Key, TOPLEVEL},
    };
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
        std::vector<std::string> env;
        if (c.surfaces)
            env.push_back(c.surfaces);
        sway.start(p, {saver, "--wayland"}, true, env);
        ASSERT_TRUE(covered_output(sway, "HEADLESS-1", p).ok()) << c.name;
        // The pointer's place when the surface appears is no movement.
        sleep_seconds(0.5);
        ASSERT_TRUE(p.running()) << c.name << ": ended by itself";

        switch (c.ending) {
        case Pointer:
            // sway sends a new full-screen window no pointer enter until the
            // pointer moves: that first report is then only the pointer's
            // place (if the window had it at once, it ends the run already).
            if (c.surfaces) {
                ASSERT_EQ(sway.swaymsg({"seat", "-", "cursor", "move", "3", "2"}), 0);
                sleep_seconds(0.3);
            }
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
    // The processor asked for: the renderer's own line stays out of the log.
    sway.start_logged(window, {saver, "--window"}, "window.log", false, {"DISPLAY=" + x, "LUMIVORTEX_RENDERER=cpu"});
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

namespace {

using Size = std::pair<int, int>;

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

}  // namespace

// Neither mutter headless nor weston takes screenshots a test can read back
// here: the client's own requests show what it drew.
TEST(Wayland, WithoutLayerShellEachOutputGetsAFullScreenWindow)
{
    // Enough frames that the drawing goes on, not only starts.
    const int FRAMES = 10;
    struct Case {
        const char* name;
        Compositor compositor;
        const char* outputs;
        bool saver;  // lumivortex-saver --wayland, else lumivortex /s
        std::vector<Size> sizes;
    };
    const Case cases[] = {
        {"mutter, lumivortex-saver --wayland", Compositor::Mutter, "1280x720 800x600", true, {{1280, 720}, {800, 600}}},
        {"mutter, lumivortex /s", Compositor::Mutter, "1280x720 800x600", false, {{1280, 720}, {800, 600}}},
        {"weston, lumivortex-saver --wayland", Compositor::Weston, "640x480", true, {{640, 480}}},
    };
    for (const Case& c : cases) {
        SwaySession session(c.outputs, false, c.compositor);
        SKIP_WITHOUT(session);
        std::string exe = session.install(c.saver ? LUMIVORTEX_SAVER_EXE : LUMIVORTEX_EXE);
        const char* program = c.saver ? "lumivortex-saver" : "lumivortex";
        session.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n");
        TestProcess p;
        std::vector<std::string> argv{exe};
        argv.push_back(c.saver ? "--wayland" : "/s");
        session.start_logged(p, argv, "client.log", true, {"WAYLAND_DEBUG=1"});

        std::map<Size, int> frames;
        auto all_drawn = [&] {
            for (const Size& size : c.sizes)
                if (frames[size] < FRAMES)
                    return false;
            return true;
        };
        for (double deadline = now_seconds() + 30; now_seconds() < deadline && p.running() && !all_drawn();
             sleep_seconds(0.2))
            frames = committed_frames(session.read("client.log"));
        ASSERT_TRUE(p.running()) << c.name << ": ended by itself, status " << p.status;
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0)) << c.name << ": SIGTERM did not end it";
        EXPECT_EQ(p.status, 0) << c.name;

        std::string log = session.read("client.log");
        frames = committed_frames(log);
        for (const Size& size : c.sizes)
            EXPECT_GE(frames[size], FRAMES) << c.name << ": frames of " << size.first << "x" << size.second;
        EXPECT_EQ(frames.size(), c.sizes.size()) << c.name << ": buffers of other sizes";
        EXPECT_EQ(count_of(log, ".set_fullscreen(wl_output@"), (int)c.sizes.size()) << c.name;
        std::string line = std::string(program) +
                           ": this Wayland compositor has no layer-shell, so each output gets a full-screen "
                           "window instead\n";
        EXPECT_EQ(count_of(log, line), 1) << c.name;
    }
}

namespace {

// What one commit of a buffer showed: its pixels, its buffer scale and the
// viewport's destination (-1 x -1 when unset).
struct Shown {
    int width, height, buffer_scale, destination_width, destination_height;
    auto key() const { return std::tie(width, height, buffer_scale, destination_width, destination_height); }
    bool operator<(const Shown& o) const { return key() < o.key(); }
};

std::string shown_text(const Shown& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " at buffer scale " +
           std::to_string(s.buffer_scale) + " onto " + std::to_string(s.destination_width) + "x" +
           std::to_string(s.destination_height);
}

// From a client's WAYLAND_DEBUG log: the size of every buffer it created
// (GTK's own too), and how many commits showed each kind of frame.
struct BufferLog {
    std::map<Size, int> created;
    std::map<Shown, int> shown;
};

BufferLog read_buffer_log(const std::string& log)
{
    BufferLog result;
    std::map<int, Size> buffer_sizes;           // wl_buffer id
    std::map<int, int> viewport_surfaces;       // wp_viewport id: its wl_surface
    std::map<int, Size> destinations;           // wl_surface id
    std::map<int, int> scales;                  // wl_surface id
    std::map<int, Size> attached;               // wl_surface id: the buffer attached since its last commit
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        size_t request = line.find(" -> ");
        if (request == std::string::npos)
            continue;
        const char* text = line.c_str() + request + 4;
        int pool, buffer, offset, width, height, stride, format, surface, viewport, scale;
        if (sscanf(text, "wl_shm_pool@%d.create_buffer(new id wl_buffer@%d, %d, %d, %d, %d, %d)", &pool, &buffer,
                   &offset, &width, &height, &stride, &format) == 7) {
            buffer_sizes[buffer] = {width, height};
            result.created[{width, height}]++;
        } else if (sscanf(text, "wp_viewporter@%*d.get_viewport(new id wp_viewport@%d, wl_surface@%d)", &viewport,
                          &surface) == 2) {
            viewport_surfaces[viewport] = surface;
        } else if (sscanf(text, "wp_viewport@%d.set_destination(%d, %d)", &viewport, &width, &height) == 3) {
            destinations[viewport_surfaces[viewport]] = {width, height};
        } else if (sscanf(text, "wl_surface@%d.set_buffer_scale(%d)", &surface, &scale) == 2) {
            scales[surface] = scale;
        } else if (sscanf(text, "wl_surface@%d.attach(wl_buffer@%d", &surface, &buffer) == 2) {
            attached[surface] = buffer_sizes[buffer];
        } else if (sscanf(text, "wl_surface@%d.commit()", &surface) == 1 && attached.count(surface)) {
            Size destination = destinations.count(surface) ? destinations[surface] : Size{-1, -1};
            Shown s{attached[surface].first, attached[surface].second, scales.count(surface) ? scales[surface] : 1,
                    destination.first, destination.second};
            result.shown[s]++;
            attached.erase(surface);
        }
    }
    return result;
}

}  // namespace

// Every buffer the overlay makes, from the very first, has the output's own
// pixels, mapped by the viewport onto the logical size where the scale is
// fractional: on KWin before and after it names its preferred scale (1
// first, and only once the surface has a buffer), on sway (which names none
// and reports 1.5 as 2) from the output's mode. At an integer scale the
// buffer scale alone maps it, with no viewport destination. KWin gives a
// client no screenshot: the client's requests tell.
TEST(Wayland, EveryBufferHasTheOutputsPixelsFromTheFirst)
{
    const int FRAMES = 10;
    struct Case {
        Compositor compositor;
        const char* output;  // KWin's logical size and scale, or sway's configuration
        Shown frame;         // what every commit must show
    };
    const Case cases[] = {
        {Compositor::KWin, "1920x1080@1.5", {2880, 1620, 1, 1920, 1080}},
        {Compositor::KWin, "1920x1080@1.25", {2400, 1350, 1, 1920, 1080}},
        {Compositor::KWin, "1920x1080@1", {1920, 1080, 1, -1, -1}},
        {Compositor::Sway, "output HEADLESS-1 resolution 960x720 scale 1.5\n", {960, 720, 1, 640, 480}},
        {Compositor::Sway, "output HEADLESS-1 resolution 1280x960 scale 2\n", {1280, 960, 2, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        SwaySession session(c.output, false, c.compositor);
        SKIP_WITHOUT(session);
        std::string saver = session.install(LUMIVORTEX_SAVER_EXE);
        session.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n");
        TestProcess p;
        session.start_logged(p, {saver, "--wayland"}, "client.log", true, {"WAYLAND_DEBUG=1"});

        auto drawn = [&] { return read_buffer_log(session.read("client.log")).shown[c.frame] >= FRAMES; };
        for (double deadline = now_seconds() + 30; now_seconds() < deadline && p.running() && !drawn();
             sleep_seconds(0.2)) {
        }
        ASSERT_TRUE(p.running()) << "ended by itself, status " << p.status;
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0)) << "SIGTERM did not end it";
        EXPECT_EQ(p.status, 0);

        std::string log = session.read("client.log");
        BufferLog buffers = read_buffer_log(log);
        const Size pixels{c.frame.width, c.frame.height};
        EXPECT_GE(buffers.shown[c.frame], FRAMES) << "frames of " << shown_text(c.frame);
        for (const auto& created : buffers.created)
            EXPECT_EQ(created.first, pixels)
                << created.second << " buffers of " << created.first.first << "x" << created.first.second;
        for (const auto& shown : buffers.shown) {
            if (shown.first.key() != c.frame.key()) {
                ADD_FAILURE() << shown.second << " commits of " << shown_text(shown.first);
            }
        }
        // The frames after KWin's preferred scale were checked too.
        if (c.compositor == Compositor::KWin) {
            EXPECT_NE(log.find(".preferred_scale("), std::string::npos);
        }
    }
}
