// lumivortex-saver --idle: after the idle time the plasma covers the screen,
// input ends it, and it comes back after the next idle time; an inhibitor
// keeps it away. On a headless sway, on Xvfb, under mutter headless, and
// through ext_idle_notifier_v1 on KWin.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <string>
#include <utility>

#include "screen_capture.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// The funky palette without an image, at normal priority: a busy machine
// may give an idle-priority saver no processor for a while.
const char SETTINGS[] = "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[IMAGESETTINGS]\nImageSource = 1\n";
// The tests pass this as the argument of --idle, and WAITING and COVERING spell out the same 2 s,
// so the three have to change together.
const char IDLE_SECONDS[] = "2";
// Long enough for the idle time and a plasma prepared on a loaded machine.
const double APPEARS_WITHIN = 20;
// How long an inhibited saver is watched, well past its idle time.
const double WATCHED_FOR = 6;

// Many colours, none of them covering much where a window, its title bar or
// the background would.
bool is_plasma(const Capture& c)
{
    // A failed capture counts as no plasma, and it is sorted out before its pixels are read.
    if (!c.ok() || c.distinct_colours(64) < 64)
        return false;
    // Samples two opposite corners and the point a quarter of the way in. Each sampled colour has
    // to cover less than a tenth of the picture: of 640 x 480 = 307200 pixels, 30720 of one colour
    // are already too many.
    for (uint32_t colour : {c.at(0, 0), c.at(c.width / 4, c.height / 4), c.at(c.width - 1, c.height - 1)})
        if (c.count(colour) >= (long)c.pixels.size() / 10)
            return false;
    return true;
}

// Waits until `shown(capture())` holds or the time is up.
template <typename Look>
bool becomes(Look look, bool shown, double seconds, TestProcess& p)
{
    // The time is checked before a look and not during it, so a slow capture may end a little
    // after the deadline. A process that has ended stops the wait with false, whichever state was
    // wanted.
    for (double deadline = now_seconds() + seconds; now_seconds() < deadline && p.running(); sleep_seconds(0.2))
        if (is_plasma(look()) == shown)
            return true;
    return false;
}

// Watches for the whole time and gives up at the first plasma seen. A process that has ended also
// fails the check, since a dead saver would keep the screen clear for the wrong reason.
template <typename Look>
bool never_shown(Look look, double seconds, TestProcess& p)
{
    for (double deadline = now_seconds() + seconds; now_seconds() < deadline; sleep_seconds(0.3))
        if (is_plasma(look()) || !p.running())
            return false;
    return true;
}

// `read` is called anew for each try, so it may return a log that is still growing or still empty.
bool wait_for_text(const std::function<std::string()>& read, const std::string& text, double seconds)
{
    for (double deadline = now_seconds() + seconds; now_seconds() < deadline; sleep_seconds(0.1))
        if (read().find(text) != std::string::npos)
            return true;
    // One more read after the deadline catches text written during the last sleep.
    return read().find(text) != std::string::npos;
}

// Counts the places where `part` begins. The search goes on one character after each find, so
// overlapping ones count too: "aa" is in "aaa" twice.
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// Searched for as part of a line: the mutter and KWin tests append the name of the idle source in
// brackets, to check which one the saver chose.
const char WAITING[] = "lumivortex-saver: waiting for 2 s of idleness";
// Besides showing that the saver covered, this line is where the tests cut the log into before and
// after.
const char COVERING[] = "lumivortex-saver: idle for 2 s: covering the screen";

// A headless mutter as an unprivileged user, in a session bus of its own.
// It has no layer-shell, takes no screenshots and no injected input.
struct MutterSession {
    // Empty when all the programs were found. Otherwise the constructor returned early, with no
    // folder made and no process started, so this has to be looked at before anything else is
    // used.
    std::string skip_reason;
    // The display name can be fixed because its socket lies in runtime_dir, which is new for each
    // session.
    std::string folder, runtime_dir, bus_address, wayland_display = "wayland-lv-idle";
    TestProcess bus, mutter;

    // The order matters: the folders are handed over before the unprivileged processes create
    // sockets and logs in them, and the bus is up before mutter, which is given its address. A
    // start that fails shows only later, through started().
    MutterSession()
    {
        for (const char* program : {"mutter", "dbus-daemon", "setpriv"})
            if (!have_program(program)) {
                skip_reason = std::string(program) + " is not installed (scripts/setup installs it)";
                return;
            }
        // mkdtemp writes the final name over the X's, so it needs an array it can change.
        char templ[] = "/tmp/lumivortex-mutter-XXXXXX";
        folder = mkdtemp(templ) ? templ : "";
        runtime_dir = folder + "/runtime";
        mkdir(runtime_dir.c_str(), 0700);
        // mkdtemp makes the folder for its owner alone, so under root the user nobody could not
        // even enter it without this.
        hand_over(folder);
        hand_over(runtime_dir);
        bus_address = "unix:path=" + folder + "/bus";
        // With --nofork the daemon stays in the process started here, which is the one `bus` can
        // stop later.
        bus.start(as_user({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus_address}), "");
        // access() returns 0 once the socket exists, so the loop runs while the result is not
        // zero, for 10 s at most.
        for (double deadline = now_seconds() + 10; now_seconds() < deadline && access((folder + "/bus").c_str(), F_OK);)
            sleep_seconds(0.05);
        start_logged(mutter,
                     {"mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x720",
                      "--wayland-display", wayland_display},
                     "mutter.log");
        std::string socket = runtime_dir + "/" + wayland_display;
        for (double deadline = now_seconds() + 20; now_seconds() < deadline && access(socket.c_str(), F_OK);)
            sleep_seconds(0.05);
    }
    // mutter ends before the bus it uses, and the folder goes last because it holds their sockets
    // and logs. The error code keeps remove_all from throwing out of a destructor.
    ~MutterSession()
    {
        mutter.stop();
        bus.stop();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    bool started() const { return access((runtime_dir + "/" + wayland_display).c_str(), F_OK) == 0; }

    // Acts only under root, when as_user() switches to nobody; otherwise the files already belong
    // to the user who runs the session. Without a user nobody the owner stays as it is.
    static void hand_over(const std::string& path)
    {
        if (geteuid() == 0)
            if (passwd* pw = getpwnam("nobody"))
                if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0)
                    perror("chown");
    }
    // Puts a clean environment, and under root a change of user, in front of the command. A
    // variable set in the test's own environment does not get through env -i, so a command that
    // needs one has to bring its own env.
    std::vector<std::string> as_user(const std::vector<std::string>& argv) const
    {
        std::vector<std::string> full;
        if (geteuid() == 0)
            full = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        full.insert(full.end(), {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + folder, "XDG_RUNTIME_DIR=" + runtime_dir,
                                 "XDG_CONFIG_HOME=" + folder + "/config", "DBUS_SESSION_BUS_ADDRESS=" + bus_address,
                                 "WAYLAND_DISPLAY=" + wayland_display});
        full.insert(full.end(), argv.begin(), argv.end());
        return full;
    }
    // The shell gets the program as $0 and its arguments as $@: {"mutter", "--headless"} runs
    // mutter with --headless. setpriv, env and the shell each replace themselves by exec, so
    // signals and the exit status are the program's own. The shell runs inside as_user(), so the
    // log belongs to the unprivileged user.
    void start_logged(TestProcess& p, const std::vector<std::string>& argv, const std::string& log) const
    {
        std::vector<std::string> wrapped{"sh", "-c", "exec \"$0\" \"$@\" >" + folder + "/" + log + " 2>&1"};
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        p.start(as_user(wrapped), "");
    }
    // The copy lies in the session's folder, which the unprivileged user can reach, next to the
    // lumivort.ini that write() puts there.
    std::string install(const std::string& exe) const
    {
        std::string target = folder + "/" + std::filesystem::path(exe).filename().string();
        std::filesystem::copy_file(exe, target, std::filesystem::copy_options::overwrite_existing);
        hand_over(target);
        return target;
    }
    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of this statement, so the file exists and is
        // complete when it is handed over.
        std::ofstream(folder + "/" + name) << content;
        hand_over(folder + "/" + name);
    }
    // A file that does not exist yet reads as an empty string, which lets a wait begin before the
    // program has written its log.
    std::string read(const std::string& name) const
    {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST(Idle, OnSwayItComesAfterTheIdleTimeLeavesOnMovementAndComesBackUnlessInhibited)
{
    for (bool inhibited : {false, true}) {
        const char* name = inhibited ? "inhibitor held" : "no inhibitor";
        SwaySession sway("output HEADLESS-1 resolution 640x480\n");
        if (!sway.ok())
            GTEST_SKIP() << sway.skip_reason;
        ASSERT_TRUE(sway.started());
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        sway.write("lumivort.ini", SETTINGS);
        TestProcess holder;
        if (inhibited) {
            // The inhibitor has to be in force before the saver starts counting, so its own log is
            // awaited first.
            sway.start_logged(holder, {sway.install(LV_IDLE_INHIBITOR_EXE)}, "inhibitor.log", true);
            ASSERT_TRUE(wait_for_text([&] { return sway.read("inhibitor.log"); }, "inhibiting", 10))
                << sway.read("inhibitor.log");
        }
        TestProcess p;
        sway.start_logged(p, {saver, "--idle", IDLE_SECONDS}, "saver.log", true);
        auto log = [&] { return sway.read("saver.log"); };
        auto look = [&] { return sway.screenshot("HEADLESS-1"); };
        // Only from this line on is the saver known to be counting, so the look below falls into
        // the idle time and not into the program's start.
        ASSERT_TRUE(wait_for_text(log, WAITING, 10)) << log();
        EXPECT_FALSE(is_plasma(look())) << name << ": covered before the idle time";
        if (inhibited) {
            EXPECT_TRUE(never_shown(look, WATCHED_FOR, p)) << name << ": " << log();
            EXPECT_EQ(log().find(COVERING), std::string::npos) << log();
        } else {
            ASSERT_TRUE(becomes(look, true, APPEARS_WITHIN, p)) << name << ": " << log();
            sleep_seconds(0.5);
            ASSERT_EQ(sway.swaymsg({"seat", "-", "cursor", "move", "7", "5"}), 0);
            EXPECT_TRUE(becomes(look, false, 3, p)) << name << ": movement did not end it";
            // The same process has to cover again, so the movement ended the plasma but not the
            // saver's waiting.
            EXPECT_TRUE(becomes(look, true, APPEARS_WITHIN, p)) << name << ": not back after the next idle time";
        }
        ASSERT_TRUE(p.running()) << name << ": " << log();
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(5.0)) << name;
        EXPECT_EQ(p.status, 0) << name << ": " << log();
    }
}

TEST(Idle, OnXItComesAfterTheIdleTimeLeavesOnMovementAndComesBackUnlessSuspended)
{
    for (bool suspended : {false, true}) {
        const char* name = suspended ? "XScreenSaverSuspend held" : "not suspended";
        XvfbServer server(640, 480, 24);
        ASSERT_TRUE(server.ok());
        TempDir dir;
        std::string saver = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", SETTINGS);
        std::string log_path = dir.file("saver.log");
        auto log = [&] {
            std::ifstream in(log_path);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        TestProcess holder;
        if (suspended) {
            // A suspension shows only as the server's own saver not starting
            // at its timeout: a desktop that lets it start after 1 s.
            holder.start({"sh", "-c", std::string("exec ") + LV_SCREEN_SAVER_SUSPENDER_EXE + " 1 >" + log_path + ".holder"},
                         server.display);
            ASSERT_TRUE(wait_for_text([&] {
                std::ifstream in(log_path + ".holder");
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }, "suspended", 10));
        }
        // The pointer is placed before the saver starts, so this movement cannot count as input
        // during the run.
        ASSERT_EQ(run_command({"xdotool", "mousemove", "3", "3"}, server.display), 0);
        TestProcess p;
        p.start({"sh", "-c", "exec \"$0\" \"$@\" 2>" + log_path, saver, "--idle", IDLE_SECONDS}, server.display,
                {"XDG_RUNTIME_DIR=" + dir.path});
        auto look = [&] { return capture_window(server.display); };
        ASSERT_TRUE(wait_for_text(log, WAITING, 10)) << log();
        if (suspended) {
            EXPECT_TRUE(never_shown(look, WATCHED_FOR, p)) << name << ": " << log();
            // This line proves that the idle time did pass and the suspension was noticed; a clear
            // screen alone could also mean a saver that never saw idleness.
            EXPECT_NE(log().find("idle, but a client has suspended the screen saver"), std::string::npos) << log();
            EXPECT_EQ(log().find(COVERING), std::string::npos) << log();
        } else {
            ASSERT_TRUE(becomes(look, true, APPEARS_WITHIN, p)) << name << ": " << log();
            sleep_seconds(0.5);
            ASSERT_EQ(run_command({"xdotool", "mousemove_relative", "7", "5"}, server.display), 0);
            EXPECT_TRUE(becomes(look, false, 3, p)) << name << ": movement did not end it";
            EXPECT_TRUE(becomes(look, true, APPEARS_WITHIN, p)) << name << ": not back after the next idle time";
            // The second cover is ended by a key, so both kinds of input are tried in one run.
            ASSERT_EQ(run_command({"xdotool", "key", "space"}, server.display), 0);
            EXPECT_TRUE(becomes(look, false, 3, p)) << name << ": a key did not end it";
        }
        ASSERT_TRUE(p.running()) << name << ": " << log();
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(5.0)) << name;
        EXPECT_EQ(p.status, 0) << name << ": " << log();
    }
}

// mutter takes no screenshots and no injected input: the run's start is seen
// in the saver's own line after mutter's idle watch has fired, and its window
// in the saver's requests (WAYLAND_DEBUG). The session shares its bus with
// the saver, which asks mutter's idle monitor there.
TEST(Idle, UnderMutterTheIdleWatchStartsTheRunUnlessTheSessionIsInhibited)
{
    for (bool inhibited : {false, true}) {
        const char* name = inhibited ? "session manager inhibits" : "not inhibited";
        MutterSession gnome;
        if (!gnome.skip_reason.empty())
            GTEST_SKIP() << gnome.skip_reason;
        ASSERT_TRUE(gnome.started()) << gnome.read("mutter.log");
        TestProcess standin;
        if (inhibited) {
            gnome.start_logged(standin, {gnome.install(LV_SESSION_MANAGER_STANDIN_EXE)}, "standin.log");
            ASSERT_TRUE(wait_for_text([&] { return gnome.read("standin.log"); }, "owned", 10));
        }
        std::string saver = gnome.install(LUMIVORTEX_SAVER_EXE);
        gnome.write("lumivort.ini", SETTINGS);
        TestProcess p;
        // WAYLAND_DEBUG is set inside the command because as_user() clears the environment.
        gnome.start_logged(p, {"env", "WAYLAND_DEBUG=1", saver, "--idle", IDLE_SECONDS}, "saver.log");
        auto log = [&] { return gnome.read("saver.log"); };
        ASSERT_TRUE(wait_for_text(log, std::string(WAITING) + " (org.gnome.Mutter.IdleMonitor)", 10)) << log();
        if (inhibited) {
            // Waiting for this line first makes the next check meaningful: the idle watch has
            // fired by then, and still nothing was covered.
            EXPECT_TRUE(wait_for_text(log, "idle, but the session manager says idleness is inhibited", APPEARS_WITHIN))
                << log();
            EXPECT_EQ(log().find(COVERING), std::string::npos) << log();
        } else {
            ASSERT_TRUE(wait_for_text(log, COVERING, APPEARS_WITHIN)) << log();
            // The monitor covered by a full-screen window, drawn at its size
            // (XRGB8888 buffers of 1280 x 720).
            auto since_covering = [&] {
                // Without the line, find() gives npos, min() turns that into the text's length,
                // and substr() returns an empty string instead of throwing.
                std::string text = log();
                return text.substr(std::min(text.find(COVERING), text.size()));
            };
            EXPECT_TRUE(wait_for_text(since_covering, ".set_fullscreen(wl_output@", APPEARS_WITHIN)) << log();
            // The end of a create_buffer request: width, height, bytes per row (1280 x 4 = 5120)
            // and the format.
            EXPECT_TRUE(wait_for_text(since_covering, ", 1280, 720, 5120, 1)", APPEARS_WITHIN)) << log();
            EXPECT_EQ(log().substr(0, log().find(COVERING)).find(".set_fullscreen("), std::string::npos)
                << "covered before the idle time";
        }
        ASSERT_TRUE(p.running()) << name << ": " << log();
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(5.0)) << name;
        EXPECT_EQ(p.status, 0) << name << ": " << log();
    }
}

// KWin takes no screenshots and no injected input; with no input devices its
// idle notification fires once the timeout has passed. The cover shows in
// the saver's requests (WAYLAND_DEBUG): frames of the output's pixels,
// committed only after the line that says it covers.
TEST(Idle, OnKWinTheIdleNotificationStartsTheRunAndSigtermEndsIt)
{
    const int FRAMES = 10;
    // Has to match the size given to the session below; it is also the key under which the frames
    // are counted.
    const std::pair<int, int> OUTPUT{1024, 768};
    SwaySession kwin("1024x768@1", false, Compositor::KWin);
    if (!kwin.ok())
        GTEST_SKIP() << kwin.skip_reason;
    ASSERT_TRUE(kwin.started()) << "compositor did not start: " << kwin.read("compositor.log");
    std::string saver = kwin.install(LUMIVORTEX_SAVER_EXE);
    kwin.write("lumivort.ini", SETTINGS);
    TestProcess p;
    kwin.start_logged(p, {saver, "--idle", IDLE_SECONDS}, "saver.log", true, {"WAYLAND_DEBUG=1"});
    auto log = [&] { return kwin.read("saver.log"); };
    auto since_covering = [&] {
        std::string text = log();
        return text.substr(std::min(text.find(COVERING), text.size()));
    };
    // The end of the log (requests, then the saver's last words).
    auto last_lines = [&] {
        std::string text = log();
        return text.substr(text.size() - std::min<size_t>(text.size(), 3000));
    };
    // The line break at the end makes sure that nothing follows the name of the idle source.
    ASSERT_TRUE(wait_for_text(log, std::string(WAITING) + " (ext_idle_notifier_v1)\n", 10)) << log();
    ASSERT_TRUE(wait_for_text(log, COVERING, APPEARS_WITHIN)) << log();
    std::map<std::pair<int, int>, int> frames;
    for (double deadline = now_seconds() + APPEARS_WITHIN;
         now_seconds() < deadline && p.running() && frames[OUTPUT] < FRAMES; sleep_seconds(0.2))
        frames = committed_frames(since_covering());
    // The loop above also stops when the saver ends, so that case is told apart here.
    ASSERT_TRUE(p.running()) << "ended by itself, status " << p.status << ": " << last_lines();
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(5.0)) << "SIGTERM did not end it";
    EXPECT_EQ(p.status, 0) << last_lines();

    // Read after the exit, so the log no longer grows and holds the last requests too.
    std::string text = log();
    EXPECT_EQ(count_of(text, COVERING), 1) << "covered more than once without input";
    frames = committed_frames(since_covering());
    // This comes before frames[OUTPUT] is read, because that access would add an entry of 0 for a
    // size that was missing and change the count of sizes.
    EXPECT_EQ(frames.size(), 1u) << "frames of other sizes";
    EXPECT_GE(frames[OUTPUT], FRAMES) << "frames of the output's 1024x768";
    std::string before = text.substr(0, text.find(COVERING));
    EXPECT_EQ(before.find(".create_buffer("), std::string::npos) << "drew before the idle time";
    EXPECT_EQ(before.find(".get_layer_surface("), std::string::npos) << "covered before the idle time";
}
