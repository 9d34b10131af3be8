// The settings window as the desktop shells see it: they match it to the
// menu entry lumivortex-settings.desktop by its WM_CLASS on X11 and by its
// app_id on Wayland, and show the entry's icon on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
// After GoogleTest: Xlib defines macros such as None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "desktop_entry.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

const std::string RESOURCES = std::string(LUMIVORTEX_SOURCE_DIR) + "/src/resources/";
const char ENTRY_FILE[] = "lumivortex-settings.desktop";
const char TITLE[] = "Lumivortex settings dialog";

std::map<std::string, std::string> settings_entry()
{
    std::ifstream in(RESOURCES + ENTRY_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return desktop_entry(text.str());
}

// The file's name without ".desktop": what the shells take a window's
// class or app_id for.
std::string entry_id()
{
    return fs::path(ENTRY_FILE).stem().string();
}

// The settings window, polling up to ten seconds; 0 when none showed.
unsigned long find_settings_window(const std::string& display)
{
    double deadline = now_seconds() + 10;
    while (now_seconds() < deadline) {
        std::string out;
        if (run_command({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + TITLE + "$"}, display, 5,
                        &out) == 0 &&
            !out.empty())
            return std::stoul(out);
        sleep_seconds(0.1);
    }
    return 0;
}

TEST(SettingsWindow, OnX11CarriesTheEntrysClassAndIcon)
{
    std::map<std::string, std::string> entry = settings_entry();
    ASSERT_EQ(entry["StartupWMClass"], entry_id());

    XvfbServer server;
    ASSERT_TRUE(server.ok());
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    // The entry's icon where GTK looks for it, as the package installs it.
    fs::create_directories(dir.file("share/icons/hicolor/48x48/apps"));
    fs::copy_file(RESOURCES + "lumivortex-48.png", dir.file("share/icons/hicolor/48x48/apps/" + entry["Icon"] + ".png"));

    TestProcess dialog;
    dialog.start({exe, "/c"}, server.display, {"XDG_DATA_DIRS=" + dir.file("share") + ":/usr/share"});
    unsigned long window = find_settings_window(server.display);
    ASSERT_NE(window, 0u) << "the settings window did not show";

    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, window, &hint), 0);
    std::string name = hint.res_name ? hint.res_name : "";
    std::string window_class = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    // Shells compare the entry's StartupWMClass with either, some of them
    // whatever the case.
    std::transform(window_class.begin(), window_class.end(), window_class.begin(), ::tolower);
    EXPECT_EQ(name, entry["StartupWMClass"]);
    EXPECT_EQ(window_class, entry["StartupWMClass"]);

    // Set only from an icon that the theme has under the entry's name.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                       XA_CARDINAL, &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    EXPECT_GT(items, 2u) << "no _NET_WM_ICON";
    XCloseDisplay(display);
    dialog.stop();
}

TEST(SettingsWindow, OnWaylandItsAppIdNamesTheEntry)
{
    // With XWayland, as a desktop session has it: the dialog asks the X
    // server for the graphics modes, and GTK opens its windows on Wayland.
    SwaySession sway("output HEADLESS-1 resolution 1024x768 position 0 0\n", true);
    if (!sway.ok())
        GTEST_SKIP() << sway.skip_reason;
    ASSERT_TRUE(sway.started()) << "compositor did not start";
    std::string x = sway.x_display();
    ASSERT_FALSE(x.empty());
    std::string exe = sway.install(LUMIVORTEX_EXE);

    TestProcess dialog;
    sway.start_logged(dialog, {exe, "/c"}, "dialog.log", true, {"DISPLAY=" + x});
    const std::string wanted = "\"app_id\": \"" + entry_id() + "\"";
    std::string tree;
    double deadline = now_seconds() + 10;
    while (now_seconds() < deadline && tree.find(wanted) == std::string::npos) {
        tree.clear();
        sway.run({"swaymsg", "-t", "get_tree"}, &tree);
        sleep_seconds(0.1);
    }
    EXPECT_NE(tree.find(wanted), std::string::npos) << tree << sway.read("dialog.log");
    dialog.stop();
}

}  // namespace
