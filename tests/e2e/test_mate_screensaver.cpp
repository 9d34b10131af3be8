// MATE's screen saver picks the hack from the desktop file the install puts
// in applications/screensavers, runs its Exec line in its own full-screen
// window, and the screen shows the plasma. The installed files are used as
// they are: mate-screensaver runs hacks only from /usr/libexec/xscreensaver,
// so a private mount lays the install's libexec over the machine's own.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_capture.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// Nothing moves: every frame of a run is the same, so the picture under
// the host is exactly the one drawn on a screen of the same size.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[IMAGESETTINGS]\nImageSource = 1\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n";
const int WIDTH = 640, HEIGHT = 480;
const char USER[] = "nobody";

void hand_over(const std::string& path)
{
    passwd* pw = getpwnam(USER);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(path))
        (void)!chown(e.path().c_str(), pw->pw_uid, pw->pw_gid);
    (void)!chown(path.c_str(), pw->pw_uid, pw->pw_gid);
}

uint32_t grey(int, int)
{
    return 0x808080;
}

// The frame the build's saver draws on the whole screen (the root window),
// which is then painted over.
Capture frame_on_the_screen(const XvfbServer& server)
{
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
    dir.write("lumivort.ini", STILL);
    TestProcess p;
    p.start({exe, "--root"}, server.display);
    Capture last, settled;
    double deadline = now_seconds() + 20;
    while (!settled.ok() && now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display);
        if (c.ok() && c.distinct_colours(64) >= 64 && last.ok() && c.differing_pixels(last) == 0)
            settled = c;
        last = c;
        sleep_seconds(0.1);
    }
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    paint_root(server.display, grey);
    return settled;
}

// What the hack wrote, as mate-screensaver's log repeats it.
std::string hack_output(const std::string& log)
{
    std::string lines;
    size_t at = 0;
    const std::string mark = "command output: ";
    while ((at = log.find(mark, at)) != std::string::npos) {
        at += mark.size();
        size_t end = log.find('\n', at);
        lines += log.substr(at, end - at) + "\n";
    }
    return lines;
}

struct MateSession {
    TempDir home;
    std::string prefix, display, bus;
    TestProcess dbus, screensaver;

    std::vector<std::string> as_user(const std::vector<std::string>& argv) const
    {
        std::vector<std::string> full = {"setpriv", "--reuid=" + std::string(USER), "--regid=nogroup",
                                         "--clear-groups", "env", "-i", "PATH=/usr/bin:/bin",
                                         "HOME=" + home.path, "XDG_RUNTIME_DIR=" + home.file("runtime"),
                                         "XDG_CONFIG_HOME=" + home.file(".config"),
                                         "XDG_DATA_DIRS=" + prefix + "/share:/usr/share", "DISPLAY=" + display,
                                         "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus,
                                         // Both the settings tool and the saver read this one file.
                                         "GSETTINGS_BACKEND=keyfile"};
        full.insert(full.end(), argv.begin(), argv.end());
        return full;
    }
    int run(const std::vector<std::string>& argv, std::string* out = nullptr) const
    {
        std::string ignored;
        return run_command(as_user(argv), "", 20, out ? out : &ignored);
    }
    ~MateSession()
    {
        screensaver.stop();
        dbus.stop();
    }
};

TEST(MateScreensaver, RunsTheInstalledHackWhichShowsThePlasma)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: a private mount puts the hack in /usr/libexec/xscreensaver";
    for (const char* program : {"mate-screensaver", "mate-screensaver-command", "gsettings", "dbus-daemon",
                                "unshare", "setpriv"})
        if (!have_program(program))
            GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
    if (!getpwnam(USER))
        GTEST_SKIP() << "no user " << USER;
    if (run_command({"unshare", "-m", "--propagation", "private", "true"}, "") != 0)
        GTEST_SKIP() << "no private mount namespaces here";

    XvfbServer server(WIDTH, HEIGHT);
    ASSERT_TRUE(server.ok());
    Capture expected = frame_on_the_screen(server);
    ASSERT_TRUE(expected.ok()) << "the saver drew nothing on the screen";

    TempDir install;
    std::string out;
    ASSERT_EQ(run_command({"cmake", "--install", LUMIVORTEX_BINARY_DIR, "--prefix", install.path}, "", 60, &out), 0)
        << out;
    chmod(install.path.c_str(), 0755);

    MateSession mate;
    mate.prefix = install.path;
    mate.display = server.display;
    mate.bus = mate.home.file("bus");
    fs::create_directories(mate.home.file("runtime"));
    chmod(mate.home.file("runtime").c_str(), 0700);
    // The saver gets a clean environment from its host: the settings are
    // found by HOME.
    fs::create_directories(mate.home.file(".config/lumivortex"));
    mate.home.write(".config/lumivortex/lumivort.ini", STILL);
    chmod(mate.home.path.c_str(), 0755);
    hand_over(mate.home.path);

    mate.dbus.start(mate.as_user({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + mate.bus}), "");
    double deadline = now_seconds() + 10;
    while (now_seconds() < deadline && !fs::exists(mate.bus))
        sleep_seconds(0.05);
    ASSERT_TRUE(fs::exists(mate.bus)) << "no session bus";

    // The theme is the desktop file's id: screensavers-<its name>.
    for (const std::vector<std::string>& key :
         {std::vector<std::string>{"mode", "single"},
          std::vector<std::string>{"themes", "['screensavers-lumivortex-saver']"},
          std::vector<std::string>{"lock-enabled", "false"}})
        ASSERT_EQ(mate.run({"gsettings", "set", "org.mate.screensaver", key[0], key[1]}), 0) << key[0];

    // The install's libexec over the machine's, seen by this process and
    // its children only; then the saver as the user, its log in the home.
    std::string log = mate.home.file("mate-screensaver.log");
    std::vector<std::string> user = mate.as_user({"mate-screensaver", "--no-daemon", "--debug"});
    std::string command = "mount -t overlay overlay -o \"lowerdir=$0/libexec:/usr/libexec\" /usr/libexec && "
                          "exec \"$@\" >\"$LV_LOG\" 2>&1";
    std::vector<std::string> argv = {"env", "LV_LOG=" + log, "unshare", "-m", "--propagation", "private",
                                     "sh", "-c", command, install.path};
    argv.insert(argv.end(), user.begin(), user.end());
    mate.screensaver.start(argv, "");

    deadline = now_seconds() + 20;
    while (now_seconds() < deadline && mate.screensaver.running() &&
           mate.run({"mate-screensaver-command", "--query"}) != 0)
        sleep_seconds(0.2);
    ASSERT_TRUE(mate.screensaver.running()) << mate.home.read("mate-screensaver.log");
    ASSERT_EQ(mate.run({"mate-screensaver-command", "--activate"}), 0);

    Capture shown;
    deadline = now_seconds() + 30;
    while (now_seconds() < deadline && mate.screensaver.running()) {
        shown = capture_window(server.display);
        if (shown.ok() && shown.differing_pixels(expected) == 0)
            break;
        sleep_seconds(0.2);
    }
    std::string said = mate.home.read("mate-screensaver.log");
    EXPECT_NE(said.find("Setting command for job: '/usr/libexec/xscreensaver/lumivortex-saver --root'"),
              std::string::npos)
        << said;
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(shown.differing_pixels(expected), 0)
        << "the screen does not show the plasma's frame; the hack said:\n" << hack_output(said);

    // Deactivated, the host ends the hack and its window goes.
    EXPECT_EQ(mate.run({"mate-screensaver-command", "--deactivate"}), 0);
    deadline = now_seconds() + 10;
    long left = 0;
    while (now_seconds() < deadline) {
        Capture c = capture_window(server.display);
        left = c.ok() ? c.differing_pixels(expected) : 0;
        if (left > (long)expected.pixels.size() / 2)
            break;
        sleep_seconds(0.2);
    }
    EXPECT_GT(left, (long)expected.pixels.size() / 2) << "the plasma stayed after deactivation";
}

}  // namespace
