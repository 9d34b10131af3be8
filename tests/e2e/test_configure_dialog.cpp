// `lumivortex /c` end to end: the real executable on a private Xvfb,
// driven with xdotool.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
// After GoogleTest: Xlib defines macros such as None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const char SETTINGS_TITLE[] = "Lumivortex settings dialog";
// xdotool takes a pattern: the brackets and the dot of the title are escaped.
const char ABOUT_TITLE[] = "About Lumivortex \\(version 0\\.95\\)";

// Dialog units of the template to pixels: 1.5 across, 1.625 down.
int px_x(int units) { return (units * 3 + 1) / 2; }
int px_y(int units) { return (units * 13 + 4) / 8; }

// The first visible window whose whole name matches the pattern, polling up to `seconds`; 0 when none showed.
unsigned long find_window(const std::string& display, const std::string& name, double seconds = 10)
{
    double deadline = now_seconds() + seconds;
    while (now_seconds() < deadline) {
        std::string out;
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
    xdotool(display, {"windowfocus", "--sync", std::to_string(window)});
    xdotool(display, {"key", key});
}

struct Box {
    int id, x, y, width, height;  // dialog units
};

// Pixels inside a control's template rectangle that differ from the bare dialog.
int marked_pixels(const Capture& shot, const Box& b, uint32_t background)
{
    int differing = 0;
    for (int yy = px_y(b.y) + 2; yy < px_y(b.y + b.height) - 2; yy++)
        for (int xx = px_x(b.x) + 2; xx < px_x(b.x + b.width) - 2; xx++)
            differing += shot.at(xx, yy) != background;
    return differing;
}

// Right of every group box, below the global settings.
const int BARE_X = 583, BARE_Y = 330;

// A window is mapped a moment before GTK has drawn it: wait for the OK button.
Capture wait_until_drawn(const std::string& display, unsigned long window)
{
    const Box ok = {1, 110, 383, 70, 21};
    Capture shot;
    double deadline = now_seconds() + 10;
    do {
        shot = capture_window(display, window);
        if (shot.ok() && shot.width > BARE_X && shot.height > BARE_Y &&
            marked_pixels(shot, ok, shot.at(BARE_X, BARE_Y)) > 10)
            break;
        sleep_seconds(0.05);
    } while (now_seconds() < deadline);
    return shot;
}

struct ConfigureRun : ::testing::Test {
    XvfbServer server;
    TempDir dir;
    std::string exe;
    TestProcess process;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_EXE);
    }
    unsigned long start(const std::string& switch_text = "/c")
    {
        process.start({exe, switch_text}, server.display);
        return find_window(server.display, SETTINGS_TITLE);
    }
};

// A few controls of the settings dialog, with their template rectangles.
const Box SAMPLE_CONTROLS[] = {
    {1, 110, 383, 70, 21},   {2, 190, 388, 60, 14},    {1006, 80, 50, 270, 12}, {1007, 350, 50, 30, 13},
    {1008, 330, 95, 40, 12}, {1031, 70, 180, 40, 12},  {1034, 15, 215, 36, 12}, {1067, 75, 300, 205, 12},
    {1150, 320, 391, 36, 13}, {1151, 5, 391, 36, 13},  {1152, 320, 375, 65, 13},
};

TEST_F(ConfigureRun, ShowsTheDialogAtItsTemplateSizeAndEnterSaves)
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
    EXPECT_EQ(width, 588u);   // 392 units
    EXPECT_EQ(height, 666u);  // 410 units

    // Every sampled control differs from the bare dialog inside its
    // rectangle, and the bare dialog shows where no control is.
    Capture shot = wait_until_drawn(server.display, window);
    ASSERT_TRUE(shot.ok());
    const uint32_t background = shot.at(BARE_X, BARE_Y);
    for (const Box& b : SAMPLE_CONTROLS)
        EXPECT_GT(marked_pixels(shot, b, background), 10) << "control " << b.id << " not where the template puts it";
    for (int yy = 660; yy < 666; yy++)
        for (int xx = 270; xx < 290; xx++)
            ASSERT_EQ(shot.at(xx, yy), background) << "between Cancel and About, below the buttons";

    press(server.display, window, "Return");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
    std::string ini = dir.read("lumivort.ini");
    EXPECT_EQ(ini.rfind("settingsname = Lumivortex settings generated from hardcoded default settings", 0), 0u) << ini;
    EXPECT_NE(ini.find("GlobalSpeed = 1.000000"), std::string::npos);
    EXPECT_NE(ini.find("ImageCustomWidth = 1024"), std::string::npos) << "the desktop size of Xvfb";
}

TEST_F(ConfigureRun, EscapeLeavesTheIniUntouched)
{
    const std::string mine = "settingsname = mine\n\n[GLOBALSETTINGS]\nGlobalSpeed = 2.000000\n";
    dir.write("lumivort.ini", mine);
    unsigned long window = start();
    ASSERT_NE(window, 0u);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
    EXPECT_EQ(dir.read("lumivort.ini"), mine);
}

TEST_F(ConfigureRun, AboutButtonShowsTheAboutBox)
{
    unsigned long window = start();
    ASSERT_NE(window, 0u);
    wait_until_drawn(server.display, window);
    xdotool(server.display, {"mousemove", "--window", std::to_string(window), std::to_string(px_x(320 + 18)),
                             std::to_string(px_y(391 + 6)), "click", "1"});
    unsigned long about = find_window(server.display, ABOUT_TITLE);
    ASSERT_NE(about, 0u) << "no About box";
    press(server.display, about, "Return");  // "Cool"
    double deadline = now_seconds() + 5;
    while (find_window(server.display, ABOUT_TITLE, 0.01) != 0 && now_seconds() < deadline)
        sleep_seconds(0.05);
    EXPECT_EQ(find_window(server.display, ABOUT_TITLE, 0.01), 0u);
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
    xdotool(server.display, {"mousemove", "--window", std::to_string(window), std::to_string(px_x(5 + 18)),
                             std::to_string(px_y(391 + 6)), "click", "1"});
    ASSERT_TRUE(wait_for_full_screen(server.display, true, 15)) << "no full-screen run";
    sleep_seconds(0.5);  // past the start, where the run ignores input
    xdotool(server.display, {"key", "space"});
    ASSERT_TRUE(wait_for_full_screen(server.display, false, 15)) << "the run did not end";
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
    XSync(x, False);

    unsigned long window = start("/c:" + std::to_string(parent));
    ASSERT_NE(window, 0u);
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(x, window, &owner));
    EXPECT_EQ(owner, parent);
    XCloseDisplay(x);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
}

TEST_F(ConfigureRun, UnknownParentWindowStillShowsTheDialog)
{
    unsigned long window = start("/c:1234");
    ASSERT_NE(window, 0u);
    press(server.display, window, "Escape");
    ASSERT_TRUE(process.wait_for_exit(10));
    EXPECT_EQ(process.status, 0);
}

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
