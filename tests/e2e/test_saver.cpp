// lumivortex-saver under a host: the host makes a window, the saver draws
// the plasma into it until the host sends SIGTERM.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <glib.h>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Runs the built saver as a child process on a private X server and judges it by captured pixels,
// exit status and standard error. Tests name a window to it, or let it open its own, poll captures
// until a picture appears, then end it and wait for the exit. The fixture gives each test a fresh
// server, directory and installed copy, and the settings file goes into that directory before the
// process starts. The colour below marks host pixels that are not drawn yet, so the polls look for
// it. The last test installs the build instead and checks the resulting files.
const uint32_t HOST_BACKGROUND = 0x123456;

std::string hex(unsigned long id)
{
    char text[32];
    // The 32 bytes have room for the prefix, the 16 digits of a 64-bit id and the terminator; an
    // id of 255 becomes 0xff.
    snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class Saver : public ::testing::Test {
protected:
    // As a fixture member the server outlives the host windows and processes that are local to a
    // test body and need its display.
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        // Tests that need other settings overwrite this file before they start the saver.
        dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 1\n");
    }

    // Waits until the window is covered by a non-uniform picture.
    Capture wait_until_drawn(unsigned long window, TestProcess& p, int width = 0)
    {
        return wait_until_drawn_on(server.display, window, p, width);
    }

    // Uses no fixture state beyond its arguments. If 15 seconds pass or the process ends first,
    // the result is an empty capture, so callers check ok() before they read pixels.
    static Capture wait_until_drawn_on(const std::string& display, unsigned long window, TestProcess& p,
                                       int width = 0)
    {
        double deadline = now_seconds() + 15;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(display, window);
            // A width of 0 accepts any size. No background pixel may remain, which proves full
            // coverage, and the 50 distinct colours rule out a flat fill such as a window merely
            // cleared to black.
            if (c.ok() && (width == 0 || c.width == width) && c.count(HOST_BACKGROUND) == 0 &&
                c.distinct_colours(50) >= 50)
                return c;
            sleep_seconds(0.05);
        }
        return Capture();
    }
};

TEST_F(Saver, DrawsIntoTheHostsWindowIgnoresInputFollowsResizesAndEndsOnSigterm)
{
    HostWindow host(server.display, 320, 200, HOST_BACKGROUND);
    ASSERT_TRUE(host.ok());
    TestProcess p;
    // The window id travels in the environment here; the option itself carries none.
    p.start({exe, "--root"}, server.display, {"XSCREENSAVER_WINDOW=" + hex(host.id)});

    Capture first = wait_until_drawn(host.id, p);
    ASSERT_TRUE(first.ok()) << "nothing drawn";

    // Collects what xdotool prints. Its exit status is not checked, because the test only asks
    // whether the saver survives the input.
    std::string chatter;
    run_command({"xdotool", "mousemove_relative", "--", "17", "-9"}, server.display, 20, &chatter);
    run_command({"xdotool", "key", "--window", std::to_string(host.id), "a", "Escape", "q"}, server.display,
                20, &chatter);
    // Gives the saver time to react to the input, and the animation time to move on before the
    // next capture.
    sleep_seconds(0.3);
    ASSERT_TRUE(p.running());
    Capture later = capture_window(server.display, host.id);
    // At least a tenth of the window, more than 6400 of its 64000 pixels, must have changed, so
    // the saver is still animating after the input and not merely alive.
    EXPECT_GT(later.differing_pixels(first), 320L * 200 / 10);

    // The host grows the window (a monitor added): the picture fills it again.
    run_command({"xdotool", "windowsize", std::to_string(host.id), "480", "300"}, server.display);
    // Asking for width 480 skips captures still 320 wide, which would otherwise pass at once with
    // the old picture.
    Capture grown = wait_until_drawn(host.id, p, 480);
    ASSERT_TRUE(grown.ok()) << "the larger window was not filled";
    EXPECT_EQ(grown.height, 300);

    // Two limits apply: an exit after 0.5 s fails only the 0.3 s check and still records its time,
    // while no exit within 2 s stops the test here.
    double start = now_seconds();
    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(2.0));
    double took = now_seconds() - start;
    EXPECT_EQ(p.status, 0);
    // Hosts wait about this long before they kill; measured well below it.
    EXPECT_LT(took, 0.3) << "SIGTERM took " << took << " s";
    RecordProperty("sigterm_seconds", std::to_string(took));
}

TEST_F(Saver, WindowIdsInEitherBaseAndTwoInstancesAtOnce)
{
    HostWindow left(server.display, 200, 150, HOST_BACKGROUND);
    HostWindow right(server.display, 160, 120, HOST_BACKGROUND);
    TestProcess a, b;
    // One id is decimal after a single dash, the other hexadecimal after two, so both spellings
    // and both bases are covered.
    a.start({exe, "-window-id", std::to_string(left.id)}, server.display);
    b.start({exe, "--window-id", hex(right.id), "--fps"}, server.display);
    EXPECT_TRUE(wait_until_drawn(left.id, a).ok());
    EXPECT_TRUE(wait_until_drawn(right.id, b).ok());
    // Checked only after both have drawn: a second instance that was refused, or that ended the
    // first, would show up here.
    EXPECT_TRUE(a.running());
    EXPECT_TRUE(b.running());
    // The two signals differ on purpose, as either one must lead to a clean exit with status 0.
    a.signal(SIGINT);
    b.signal(SIGTERM);
    ASSERT_TRUE(a.wait_for_exit(2.0));
    ASSERT_TRUE(b.wait_for_exit(2.0));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
}

TEST(SaverOwnWindow, FitsTheScreenAtSixteenByNineAndEndsAtOnce)
{
    struct Case {
        int screen_width, screen_height;
        int width, height;
        bool by_signal;  // else by Escape
    };
    // Both expected sizes are 16:9: 1280 * 9 / 16 = 720 and 768 * 9 / 16 = 432. The first is two
    // thirds of its screen's width, the second three quarters.
    const Case cases[] = {{1920, 1080, 1280, 720, false}, {1024, 768, 768, 432, true}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height);
        // The screen size is fixed when the server starts, so each case has its own server and
        // directory instead of the fixture's.
        XvfbServer server(c.screen_width, c.screen_height);
        ASSERT_TRUE(server.ok());
        TempDir dir;
        std::string exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 1\n");
        TestProcess p;
        p.start({exe, "--window"}, server.display);
        std::string found;
        double deadline = now_seconds() + 15;
        while (found.empty() && now_seconds() < deadline && p.running()) {
            // The window does not exist right after the start, so the search is repeated. The
            // anchors accept only the whole title.
            run_command({"xdotool", "search", "--name", "^Lumivortex$"}, server.display, 5, &found);
            if (found.empty())
                sleep_seconds(0.1);
        }
        ASSERT_FALSE(found.empty()) << name << ": no window named Lumivortex";
        // xdotool prints one decimal id per line; the first one is taken.
        std::string id = found.substr(0, found.find('\n'));
        Capture shown;
        deadline = now_seconds() + 15;
        while (!shown.ok() && now_seconds() < deadline && p.running()) {
            Capture look = capture_window(server.display, std::stoul(id));
            // The saver made this window itself, so there is no host background to look for and
            // the colour count alone decides.
            if (look.ok() && look.distinct_colours(50) >= 50)
                shown = look;
            sleep_seconds(0.05);
        }
        ASSERT_TRUE(shown.ok()) << name;
        EXPECT_EQ(shown.width, c.width) << name;
        EXPECT_EQ(shown.height, c.height) << name;

        double start = now_seconds();
        if (c.by_signal)
            p.signal(SIGTERM);
        else
            run_command({"xdotool", "key", "--window", id, "Escape"}, server.display);
        ASSERT_TRUE(p.wait_for_exit(3.0)) << name;
        EXPECT_EQ(p.status, 0) << name;
        // Only the signal is timed: on the Escape route the clock would also count the run of
        // xdotool.
        if (c.by_signal) {
            double took = now_seconds() - start;
            EXPECT_LT(took, 0.3) << name << ": SIGTERM took " << took << " s";
        }
    }
}

TEST_F(Saver, UsageAndBadOptions)
{
    std::string out;
    // The display is empty, so the help text must come without an X server.
    EXPECT_EQ(run_command({exe, "--help"}, "", 10, &out), 0);
    EXPECT_NE(out.find("Usage: lumivortex-saver"), std::string::npos);
    // The next check compares the whole output, so the help text must not be left in it.
    out.clear();
    EXPECT_EQ(run_command({exe, "--bogus"}, server.display, 10, &out), 2);
    EXPECT_EQ(out, "lumivortex-saver: unrecognized option '--bogus'\n"
                   "Try 'lumivortex-saver --help' for more information.\n");
    // A prefix without digits is no window id and ends with the same status as an unknown option.
    EXPECT_EQ(run_command({exe, "-window-id", "0x"}, server.display, 10, &out), 2);
}

TEST_F(Saver, ReadsTheSettingsBesideAWritableCopy)
{
    // The overlay's white text appears only when the INI beside the copy says so.
    dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nDisplayStats = 1\n"
                              "[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n");
    HostWindow host(server.display, 320, 200, HOST_BACKGROUND);
    TestProcess p;
    p.start({exe, "-window-id", std::to_string(host.id)}, server.display);
    Capture c = wait_until_drawn(host.id, p);
    ASSERT_TRUE(c.ok());
    // The simple palette is grey and never white; the overlay's text is.
    EXPECT_GT(c.crop(0, 0, 200, 104).count(0xFFFFFF), 20);
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(2.0));
}

// Under a host the screen shows the host's black window, never the desktop.
// The pictures behind it: red-ish and blue-ish quarters meeting at one point.
const uint32_t PICTURE_RED = 0xC83228;
const uint32_t PICTURE_BLUE = 0x2832C8;

// XScreenSaver's screenshot: a pixmap (of the whole screen, normally) named
// by a property on its window, painted with quarters that meet at
// (split_x, split_y). It lives as long as the host's connection.
void give_screenshot(const HostWindow& host, int width, int height, int split_x, int split_y)
{
    Display* d = static_cast<Display*>(host.connection);
    int screen = DefaultScreen(d);
    Pixmap pixmap = XCreatePixmap(d, RootWindow(d, screen), width, height, DefaultDepth(d, screen));
    // With null data this only works out the layout. The buffer can be sized afterwards from
    // bytes_per_line, which is 800 for a width of 200 at 32 bits a pixel.
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, 0, nullptr, width,
                                 height, 32, 0);
    // Must come from malloc, because XDestroyImage releases the buffer with free along with the
    // image.
    image->data = static_cast<char*>(malloc((size_t)image->bytes_per_line * height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)  // a 24-bit visual's pixels are 0x00RRGGBB
            XPutPixel(image, x, y, (x < split_x) != (y < split_y) ? PICTURE_RED : PICTURE_BLUE);
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(d, gc);
    XDestroyImage(image);
    Atom name = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
    // Xlib reads format 32 data as an array of longs, and a Pixmap is an unsigned long, so its
    // address can be passed directly with a count of one.
    XChangeProperty(d, (Window)host.id, name, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pixmap), 1);
    // Waits until the server has handled everything, so the saver, on its own connection, finds
    // both the property and the painted pixmap.
    XSync(d, False);
}

// Pixels of a block whose red leads blue clearly, and whose blue leads red.
void leads(const Capture& c, int x, int y, long* red, long* blue)
{
    *red = *blue = 0;
    for (uint32_t p : c.crop(x, y, 20, 20).pixels) {
        // The margin of 16 keeps greys out of both counts. PICTURE_RED has red 200 and blue 40,
        // and 200 > 56, so it counts as red.
        int r = (p >> 16) & 255, b = p & 255;
        *red += r > b + 16;
        *blue += b > r + 16;
    }
}

// Adds to the base fixture a start on default settings with standard error kept in a file, and a
// wait that measures black instead of the marker colour.
class SaverUnderHost : public Saver {
protected:
    // Starts the saver with the default settings on the host's window, its
    // standard error into a file.
    void start(TestProcess& p, const std::vector<std::string>& options, const std::string& env = "")
    {
        // Empties the file that SetUp wrote, so that no image source is chosen.
        dir.write("lumivort.ini", "");
        // The program and its options are passed as positional parameters, so the shell does not
        // split or expand them; two options give "$0" "$1" "$2". Because of exec the saver
        // replaces the shell under the same process id, and p.signal reaches the saver itself.
        std::string command = "exec \"$0\"";
        for (size_t i = 0; i < options.size(); i++)
            command += " \"$" + std::to_string(i + 1) + "\"";
        command += " 2>\"" + dir.file("stderr") + "\"";
        std::vector<std::string> argv = {"/bin/sh", "-c", command, exe};
        argv.insert(argv.end(), options.begin(), options.end());
        // No wallpaper settings of the machine's user.
        std::vector<std::string> environment = {"HOME=" + dir.path, "XDG_CONFIG_HOME=" + dir.file("config")};
        if (!env.empty())
            environment.push_back(env);
        p.start(argv, server.display, environment);
    }
    // The window shows a picture: at most this much black left.
    Capture wait_for_picture(const HostWindow& host, TestProcess& p, double black_part = 0.01)
    {
        double deadline = now_seconds() + 20;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(server.display, host.id);
            // For a 320 x 200 window the default allows 640 black pixels of 64000. The picture of
            // 200 x 120 leaves 40000 black, a share of 0.625, so its case passes 0.7.
            if (c.ok() && c.count(0x000000) <= (long)(c.pixels.size() * black_part) && c.distinct_colours(50) >= 50)
                return c;
            sleep_seconds(0.1);
        }
        return Capture();
    }
};

TEST_F(SaverUnderHost, ShowsTheDesktopFromTheHostsScreenshot)
{
    // A 320 x 200 host window at (10, 10); both pictures put the quarters'
    // meeting point at (160, 100) of the window.
    struct Case {
        const char* name;
        int width, height, split_x, split_y;
        double black_part;
    };
    // Screen-sized: 170 - 10 = 160 and 110 - 10 = 100. Centred: the picture starts at ((320 - 200)
    // / 2, (200 - 120) / 2) = (60, 40), and adding (100, 60) gives (160, 100) again.
    const Case cases[] = {
        {"screen-sized, read where the window lies", 1024, 768, 170, 110, 0.01},
        {"smaller than the window, centred on black", 200, 120, 100, 60, 0.7},
    };
    for (const Case& c : cases) {
        // The host is black, so a window the saver never drew on cannot pass the limit on black.
        HostWindow host(server.display, 320, 200, 0x000000);
        ASSERT_TRUE(host.ok());
        give_screenshot(host, c.width, c.height, c.split_x, c.split_y);
        TestProcess p;
        // XScreenSaver names its window in the environment.
        start(p, {"--root"}, "XSCREENSAVER_WINDOW=" + hex(host.id));
        Capture shown = wait_for_picture(host, p, c.black_part);
        ASSERT_TRUE(shown.ok()) << c.name << ": no picture";
        // The default modulation keeps hue and lightness: the quarters keep
        // their colours and meet where they should.
        const struct {
            // Top left corners of 20 x 20 blocks, one in each quarter. They stop two pixels short
            // of the meeting lines, as 138 + 20 = 158 and 162 is two past 160, so blending at the
            // edge does not count.
            int x, y;
            bool red;
        } blocks[] = {{138, 78, false}, {162, 78, true}, {138, 102, true}, {162, 102, false}};
        for (const auto& b : blocks) {
            long red = 0, blue = 0;
            leads(shown, b.x, b.y, &red, &blue);
            // More than half of a block's 400 pixels must lead in the expected colour, and not one
            // in the other.
            EXPECT_GT(b.red ? red : blue, 200) << c.name << ": block at " << b.x << "," << b.y;
            EXPECT_EQ(b.red ? blue : red, 0) << c.name << ": block at " << b.x << "," << b.y;
        }
        if (c.width < 320) {
            // The centred picture begins at (60, 40), so this corner lies outside it and must be
            // pure black.
            EXPECT_EQ(shown.crop(0, 0, 40, 30).count(0x000000), 40 * 30) << c.name;
        }
        p.signal(SIGTERM);
        ASSERT_TRUE(p.wait_for_exit(2.0));
        // Read after the exit, when nothing more can be added to the file.
        EXPECT_NE(dir.read("stderr").find("screenshot"), std::string::npos) << c.name << ": " << dir.read("stderr");
    }
}

TEST_F(SaverUnderHost, WithoutAScreenshotShowsAPictureNotBlack)
{
    HostWindow host(server.display, 320, 200, 0x000000);
    ASSERT_TRUE(host.ok());
    TestProcess p;
    // No environment entry is passed, and give_screenshot was not called, so the window has no
    // screenshot property.
    start(p, {"-window-id", std::to_string(host.id)});
    Capture c = wait_for_picture(host, p);
    EXPECT_TRUE(c.ok()) << "black, or nothing drawn";
    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(2.0));
    EXPECT_EQ(p.status, 0);
    std::string said = without_renderer_line(dir.read("stderr"));
    EXPECT_NE(said.find("no screenshot"), std::string::npos) << said;
    // Exactly one line may remain after the filter: a second message would fail here even if the
    // picture is right.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(SaverInstall, InstallsTheHostFiles)
{
    TempDir prefix;
    std::string out;
    // The temporary prefix keeps the machine's own directories untouched; cmake's output is shown
    // only on failure.
    ASSERT_EQ(run_command({"cmake", "--install", LUMIVORTEX_BINARY_DIR, "--prefix", prefix.path}, "", 60, &out), 0)
        << out;
    namespace fs = std::filesystem;
    const char* files[] = {"bin/lumivortex", "bin/lumivortex-saver", "libexec/xscreensaver/lumivortex-saver",
                           "share/xscreensaver/config/lumivortex-saver.xml",
                           "share/applications/lumivortex-settings.desktop", "share/lumivortex/lumivortex-idle.desktop",
                           "share/applications/screensavers/lumivortex-saver.desktop"};
    for (const char* f : files)
        EXPECT_TRUE(fs::exists(prefix.file(f))) << f;
    // Compares file identity, not contents: a hard or symbolic link to the same file passes, a
    // separate copy does not.
    EXPECT_TRUE(fs::equivalent(prefix.file("libexec/xscreensaver/lumivortex-saver"),
                               prefix.file("bin/lumivortex-saver")));

    // XScreenSaver looks the settings page up by the hack's name.
    std::string xml = prefix.read("share/xscreensaver/config/lumivortex-saver.xml");
    // A parser without callbacks ignores the content, so only well-formedness is tested.
    GMarkupParser parser = {};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, (GMarkupParseFlags)0, nullptr, nullptr);
    GError* error = nullptr;
    // The end call finds a document cut short, such as one with an element left open. It is
    // skipped after a failed parse, so the first error is the one reported.
    bool well_formed = g_markup_parse_context_parse(context, xml.c_str(), (gssize)xml.size(), &error) &&
                       g_markup_parse_context_end_parse(context, &error);
    EXPECT_TRUE(well_formed) << (error ? error->message : "");
    if (error)
        g_error_free(error);
    g_markup_parse_context_free(context);
    EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(xml.find("arg-set=\"--fps\""), std::string::npos);
    EXPECT_NE(prefix.read("share/applications/lumivortex-settings.desktop").find("Exec=lumivortex /c"),
              std::string::npos);
    // The newlines on both sides demand the whole line, so an extra argument after 600 would fail;
    // the check above accepts a longer line.
    EXPECT_NE(prefix.read("share/lumivortex/lumivortex-idle.desktop").find("\nExec=lumivortex-saver --idle 600\n"),
              std::string::npos);
}

}  // namespace
