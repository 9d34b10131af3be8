// `lumivortex /c` end to end: the real executable on a private Xvfb,
// driven with xdotool.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
// After GoogleTest: Xlib defines macros such as None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "lumivortex_version.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Passed to find_window as a pattern: it holds no special characters, so unlike the About title it
// needs no escaping.
const char SETTINGS_TITLE[] = "Lumivortex settings dialog";

// xdotool takes a pattern: the brackets and the dots of the title are escaped.
std::string about_title()
{
    std::string pattern = "About Lumivortex \\(version ";
    // Only dots are escaped: a version "1.2" becomes "1\.2", so the dot matches a dot and not just
    // any character. Everything else passes through unchanged.
    for (const char* c = LUMIVORTEX_VERSION; *c; c++)
        pattern += *c == '.' ? std::string("\\.") : std::string(1, *c);
    return pattern + "\\)";
}
const std::string ABOUT_TITLE = about_title();

// The first visible window whose whole name matches the pattern, polling up to `seconds`; 0 when none showed.
unsigned long find_window(const std::string& display, const std::string& name, double seconds = 10)
{
    double deadline = now_seconds() + seconds;
    // The time is checked only before each search, so a tiny `seconds` such as 0.01 amounts to
    // about one look, and a slow search can run past the deadline.
    while (now_seconds() < deadline) {
        std::string out;
        // The anchors reject windows whose title merely contains the name. xdotool prints one id
        // per line and stoul stops at the first newline, so "4194307\n4194312\n" yields 4194307.
        if (run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, display, 5, &out) == 0 && !out.empty())
            return std::stoul(out);
        sleep_seconds(0.1);
    }
    return 0;
}

void xdotool(const std::string& display, std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    run_command(args, display, 10);
}

// Gives the dialog the keyboard and presses a key.
void press(const std::string& display, unsigned long window, const std::string& key)
{
    // The key goes to whichever window has the focus, so --sync waits for the focus to arrive
    // before it is sent.
    xdotool(display, {"windowfocus", "--sync", std::to_string(window)});
    xdotool(display, {"key", key});
}

// A window is mapped a moment before GTK has drawn it: wait until it shows
// more than its background.
Capture wait_until_drawn(const std::string& display, unsigned long window)
{
    Capture shot;
    double deadline = now_seconds() + 10;
    do {
        shot = capture_window(display, window);
        if (shot.ok()) {
            int differing = 0;
            // Every fourth pixel each way is compared with the top-left corner, which stands for
            // the background. A 400 x 300 window gives 100 x 75 = 7500 samples, of which more than
            // 100 must differ.
            for (int y = 0; y < shot.height; y += 4)
                for (int x = 0; x < shot.width; x += 4)
                    differing += shot.at(x, y) != shot.at(0, 0);
            if (differing > 100)
                break;
        }
        sleep_seconds(0.05);
    } while (now_seconds() < deadline);
    // When the time runs out this is the last capture, drawn or not and possibly not ok(), so a
    // caller that relies on it has to check.
    return shot;
}

// Each test gets a fresh server and folder. Members are destroyed in reverse order, so the process
// object goes before the folder and the display that its program uses; keep the declarations in
// this order.
struct ConfigureRun : ::testing::Test {
    XvfbServer server;
    TempDir dir;
    std::string exe;
    TestProcess process;

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // display.
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_EXE);
    }
    // Returns the dialog's window id, or 0 when none showed within find_window's ten seconds;
    // tests compare later lookups with this id.
    unsigned long start(const std::string& switch_text = "/c")
    {
        process.start({exe, switch_text}, server.display);
        return find_window(server.display, SETTINGS_TITLE);
    }
};

TEST_F(ConfigureRun, FitsTheScreenAndEnterSaves)
{
    unsigned long window = start();
    ASSERT_NE(window, 0u) << "no settings dialog";

    Display* x = XOpenDisplay(server.display.c_str());
    ASSERT_NE(x, nullptr);
    Window root;
    int wx, wy;
    unsigned width, height, border, depth;
    ASSERT_TRUE(XGetGeometry(x, window, &root, &wx, &wy, &width, &height, &border, &depth));
    XCloseDisplay(x);
    // The upper bounds are the size of the private screen; the lower one rules out a window that
    // is mapped but not laid out.
    EXPECT_LE(width, 1024u);
    EXPECT_LE(height, 768u);
    EXPECT_GT(width, 400u);
    ASSERT_TRUE(wait_until_drawn(server.display, window).ok());

    press(server.display, window, "Return");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
    std::string ini = dir.read("lumivort.ini");
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the text. No INI existed before, hence the default settings.
    EXPECT_EQ(ini.rfind("settingsname = Lumivortex settings generated from hardcoded default settings", 0), 0u) << ini;
    EXPECT_NE(ini.find("GlobalSpeed = 1.000000"), std::string::npos);
    EXPECT_NE(ini.find("ImageCustomWidth = 1024"), std::string::npos) << "the desktop size of Xvfb";
}

TEST_F(ConfigureRun, EscapeLeavesTheIniUntouched)
{
    // The speed differs from the default 1.000000, and the whole file is compared at the end, so
    // even a rewrite with the same settings in another layout would show.
    const std::string mine = "settingsname = mine\n\n[GLOBALSETTINGS]\nGlobalSpeed = 2.000000\n";
    dir.write("lumivort.ini", mine);
    unsigned long window = start();
    ASSERT_NE(window, 0u);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
    EXPECT_EQ(dir.read("lumivort.ini"), mine);
}

// The box's title carries the build's version; Enter ("Cool") and Escape
// close the box alone, the settings staying open.
TEST_F(ConfigureRun, AboutButtonShowsTheAboutBox)
{
    unsigned long window = start();
    ASSERT_NE(window, 0u);
    wait_until_drawn(server.display, window);
    // Both keys are tried in one run, so the second round also proves that the box can be opened
    // again after it was closed.
    for (const char* key : {"Return", "Escape"}) {
        press(server.display, window, "alt+a");  // "_About"
        unsigned long about = find_window(server.display, ABOUT_TITLE);
        ASSERT_NE(about, 0u) << "no About box";
        press(server.display, about, key);
        // The box disappears some time after the key is sent, so its absence is polled for before
        // it is asserted.
        double deadline = now_seconds() + 5;
        while (find_window(server.display, ABOUT_TITLE, 0.01) != 0 && now_seconds() < deadline)
            sleep_seconds(0.05);
        EXPECT_EQ(find_window(server.display, ABOUT_TITLE, 0.01), 0u) << key;
        ASSERT_TRUE(process.running()) << key << " closed the settings too";
        // The same id means the original dialog stayed open, not that a new one replaced it.
        EXPECT_EQ(find_window(server.display, SETTINGS_TITLE, 1), window) << key;
    }
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
    EXPECT_FALSE(std::ifstream(dir.file("lumivort.ini")).good());
}

// A mapped window covering the whole 1024 x 768 screen: the full-screen run.
bool full_screen_shown(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    // Only direct children of the root are listed. The list belongs to the caller and is released
    // with XFree.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++) {
            XWindowAttributes a;
            found = XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width == 1024 &&
                    a.height == 768;
        }
        XFree(children);
    }
    XCloseDisplay(x);
    return found;
}

// Waits for either change: `shown` true for the run to appear, false for it to go away.
bool wait_for_full_screen(const std::string& display, bool shown, double seconds)
{
    double deadline = now_seconds() + seconds;
    while (now_seconds() < deadline) {
        if (full_screen_shown(display) == shown)
            return true;
        sleep_seconds(0.05);
    }
    return false;
}

TEST_F(ConfigureRun, TestButtonRunsFullScreenAndComesBack)
{
    unsigned long window = start();
    ASSERT_NE(window, 0u);
    wait_until_drawn(server.display, window);
    press(server.display, window, "alt+t");  // "_Test"
    ASSERT_TRUE(wait_for_full_screen(server.display, true, 15)) << "no full-screen run";
    sleep_seconds(0.5);  // past the start, where the run ignores input
    xdotool(server.display, {"key", "space"});
    ASSERT_TRUE(wait_for_full_screen(server.display, false, 15)) << "the run did not end";
    // Ending the full-screen run must not end the program: the same settings window has to be
    // there again and still answer Escape.
    EXPECT_TRUE(process.running());
    EXPECT_EQ(find_window(server.display, "Eek!", 0.5), 0u);
    EXPECT_EQ(find_window(server.display, SETTINGS_TITLE, 2), window);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
}

TEST_F(ConfigureRun, ParentWindowFromTheCommandLineOwnsTheDialog)
{
    Display* x = XOpenDisplay(server.display.c_str());
    ASSERT_NE(x, nullptr);
    Window parent = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, 200, 100, 0, 0, 0);
    XMapWindow(x, parent);
    // The server must have processed the window's creation before another client is given its id.
    // The connection also stays open until the hint has been read, because closing it destroys the
    // parent.
    XSync(x, False);

    unsigned long window = start("/c:" + std::to_string(parent));
    ASSERT_NE(window, 0u);
    Window owner = 0;
    // The owner is read from the dialog's WM_TRANSIENT_FOR property, which must name the window
    // given on the command line.
    ASSERT_TRUE(XGetTransientForHint(x, window, &owner));
    EXPECT_EQ(owner, parent);
    XCloseDisplay(x);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
}

TEST_F(ConfigureRun, UnknownParentWindowStillShowsTheDialog)
{
    // This test creates no window with that id; a parent that cannot be used must not keep the
    // dialog from opening or change the exit status.
    unsigned long window = start("/c:1234");
    ASSERT_NE(window, 0u);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
}

// A plain TEST, since the fixture would start a server. The failed run must also leave no INI file
// behind.
TEST(ConfigureWithoutDisplay, ExitsWith255AndShowsNothing)
{
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    TestProcess process;
    process.start({exe, "/c"}, "");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 255);
    EXPECT_FALSE(std::ifstream(dir.file("lumivort.ini")).good());
}

}  // namespace
