/*
 * Starts a headless compositor in a temporary folder of its own, waits for its sockets to appear,
 * and runs clients against it. The constructor either sets skip_reason and returns before starting
 * anything, or fills in the folder, the runtime folder and the socket names. as_user turns those
 * into a command's environment, and every start, run and screenshot goes through it, so the
 * compositor and its clients share one user and one set of folders. The destructor stops the
 * device holders, then the compositor, and removes the folder last.
 */
#include "sway_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char USER[] = "nobody";

bool running_as_root()
{
    return geteuid() == 0;
}

// Does nothing unless running as root, since otherwise the session's user is the one who made the
// file. A failed chown is only reported.
void hand_over(const std::string& path)
{
    if (!running_as_root())
        return;
    if (passwd* pw = getpwnam(USER))
        if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0)
            perror("chown");
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// grim's PPM (P6, maxval 255) into 0x00RRGGBB.
Capture read_ppm(const std::string& path)
{
    Capture c;
    std::string data = read_file(path);
    int width = 0, height = 0, maxval = 0, used = 0;
    // %n stores the offset reached without adding to sscanf's count, so 3 means that all the
    // numbers were read.
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &used) != 3 || maxval != 255)
        return c;
    // Exactly one whitespace byte separates the maxval from the pixels. For "P6\n2 1\n255\n" used
    // is 10 and the pixels start at 11.
    size_t start = (size_t)used + 1;
    // A file cut short gives an empty capture instead of a read past its end.
    if (width <= 0 || height <= 0 || data.size() < start + (size_t)width * height * 3)
        return c;
    c.width = width;
    c.height = height;
    c.pixels.resize((size_t)width * height);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + start;
    for (size_t i = 0; i < c.pixels.size(); i++, p += 3)
        c.pixels[i] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    return c;
}

// The program's path on $PATH; empty when it is not there.
std::string program_path(const std::string& name)
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/usr/bin:/bin" the entries start at 0 and 9; the last one ends at 13, the string's
    // length, so start becomes 14 and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace

bool have_program(const std::string& name)
{
    return !program_path(name).empty();
}

namespace {

// The programs a compositor's session needs, beside setpriv.
std::vector<std::string> needed_programs(Compositor compositor)
{
    switch (compositor) {
    case Compositor::Weston:
        return {"weston"};
    case Compositor::Mutter:
        return {"mutter", "dbus-run-session"};
    case Compositor::KWin:
        return {"kwin_wayland", "dbus-run-session"};
    case Compositor::Sway:
        break;
    }
    return {"sway", "swaymsg", "grim"};
}

// "800x600" as weston's --width and --height.
std::vector<std::string> weston_size(const std::string& size)
{
    // Without an "x" no options are added, and the size is left to weston.
    size_t x = size.find('x');
    if (x == std::string::npos)
        return {};
    return {"--width=" + size.substr(0, x), "--height=" + size.substr(x + 1)};
}

// "1920x1080@1.5" as KWin's --width, --height and --scale.
std::vector<std::string> kwin_output(const std::string& output)
{
    size_t x = output.find('x'), at = output.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x)
        return {};
    return {"--width", output.substr(0, x), "--height", output.substr(x + 1, at - x - 1),
            "--scale", output.substr(at + 1)};
}

}  // namespace

SwaySession::SwaySession(const std::string& config, bool xwayland, Compositor compositor)
{
    std::vector<std::string> programs = needed_programs(compositor);
    programs.push_back("setpriv");
    for (const std::string& program : programs)
        if (!have_program(program)) {
            skip_reason = program + " is not installed (scripts/setup installs it)";
            return;
        }
    if (xwayland && !have_program("Xwayland")) {
        skip_reason = "Xwayland is not installed (scripts/setup installs it)";
        return;
    }
    if (running_as_root() && !getpwnam(USER)) {
        skip_reason = "no user nobody to run the compositor as";
        return;
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char templ[] = "/tmp/lumivortex-sway-XXXXXX";
    if (!mkdtemp(templ)) {
        skip_reason = "mkdtemp failed";
        return;
    }
    folder = templ;
    chmod(folder.c_str(), 0755);
    hand_over(folder);
    runtime_dir = folder + "/runtime";
    // Handed over as well as the folder, because the XDG rules want the runtime folder owned by
    // its user with mode 0700, and the compositor creates its sockets there.
    mkdir(runtime_dir.c_str(), 0700);
    hand_over(runtime_dir);

    if (compositor == Compositor::Weston) {
        std::vector<std::string> argv{"weston", "--backend=headless-backend.so", "--socket=wayland-lv",
                                      "--idle-time=0"};
        for (const std::string& option : weston_size(config))
            argv.push_back(option);
        start_logged(sway, argv, "compositor.log", false);
        // A placeholder: only sway has an IPC socket, and the wait below goes on until both names
        // are set. It is cleared after the wait, so that as_user does not pass it on as SWAYSOCK.
        swaysock = "-";
    } else if (compositor == Compositor::Mutter) {
        // Its own session bus, which it needs; locale1, colord and the
        // session manager are missing there, which it only warns about.
        std::vector<std::string> argv{"dbus-run-session", "mutter",           "--headless",    "--wayland",
                                      "--no-x11",         "--wayland-display", "wayland-lv"};
        // "1280x720 800x600" becomes two --virtual-monitor options. Repeated spaces make empty
        // pieces, which are skipped.
        for (size_t start = 0; start < config.size();) {
            size_t end = config.find(' ', start);
            if (end == std::string::npos)
                end = config.size();
            if (end > start)
                argv.insert(argv.end(), {"--virtual-monitor", config.substr(start, end - start)});
            start = end + 1;
        }
        start_logged(sway, argv, "compositor.log", false);
        swaysock = "-";
    } else if (compositor == Compositor::KWin) {
        // The installed binary carries a file capability, for which exec
        // fails here (even as root); a copy has none. It must keep its
        // name, by which it finds its own Qt platform.
        std::string kwin = install(program_path("kwin_wayland"));
        // Without the screen locker: after some idle minutes it would hide
        // every surface behind a greeter that cannot start here.
        std::vector<std::string> argv{"dbus-run-session", kwin, "--virtual", "--no-lockscreen", "--no-global-shortcuts",
                                      "--no-kactivities", "--socket", "wayland-lv"};
        for (const std::string& option : kwin_output(config))
            argv.push_back(option);
        start_logged(sway, argv, "compositor.log", false);
        swaysock = "-";
    } else {
        // The newline in front keeps the xwayland line apart from a configuration that does not
        // end in one.
        write("sway.conf", config + (xwayland ? "\nxwayland enable\n" : "\nxwayland disable\n"));
        start_logged(sway, {"sway", "-c", folder + "/sway.conf"}, "compositor.log", false,
                     {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
    }
    // Polls for up to 15 seconds for the socket names, and gives up early when the compositor has
    // exited.
    double deadline = now_seconds() + 15;
    while (now_seconds() < deadline && sway.running() && (wayland_display.empty() || swaysock.empty())) {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(runtime_dir, ec)) {
            std::string name = e.path().filename().string();
            // The socket has a lock file beside it, such as wayland-1.lock for wayland-1, which
            // must not be taken for the display.
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                wayland_display = name;
            if (name.rfind("sway-ipc.", 0) == 0)
                swaysock = e.path().string();
        }
        sleep_seconds(0.05);
    }
    if (swaysock == "-")
        swaysock.clear();
    // Only sway goes on to the pointer and keyboard holders: the check on them uses swaymsg, and
    // the other compositors get no injected input.
    if (wayland_display.empty() || compositor != Compositor::Sway)
        return;  // not started(): the test fails on that
    std::string holder = install(LV_VIRTUAL_POINTER_EXE);
    start(pointer_holder, {holder}, true);
    // A keyboard too: wtype's, asleep for a day before its one key. Without
    // it the seat has none until a test's own wtype makes one, whose key
    // may come before a client has bound the new keyboard.
    bool keyboard = have_program("wtype");
    if (keyboard)
        start(keyboard_holder, {"wtype", "-s", "86400000", "-k", "F24"}, true);
    // Clients started from here on find them on the seat.
    for (double deadline = now_seconds() + 10; now_seconds() < deadline && pointer_holder.running();
         sleep_seconds(0.05)) {
        // A failed query is simply tried again. Without wtype only the pointer is waited for. When
        // the ten seconds run out the session goes on without the devices and reports nothing
        // here.
        std::string inputs;
        if (run({"swaymsg", "-t", "get_inputs"}, &inputs) == 0 && inputs.find("\"pointer\"") != std::string::npos &&
            (!keyboard || inputs.find("\"keyboard\"") != std::string::npos))
            break;
    }
}

SwaySession::~SwaySession()
{
    // The holders are clients of the compositor, so they go while it is still there.
    keyboard_holder.stop();
    pointer_holder.stop();
    // The compositor's helpers (mutter's session bus) go with it.
    if (sway.running())
        kill(-sway.pid, SIGTERM);
    // Comes after the signal to the group, which is sent only while the compositor runs. A
    // negative pid makes kill reach the whole process group and not just its leader.
    sway.stop();
    // The folder is empty when the constructor gave up before making it. The error_code form is
    // used because a destructor must not throw.
    if (!folder.empty()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

// Keeps the file's name, so a second executable of the same name replaces the first. A copy that
// fails throws, as no error_code is passed.
std::string SwaySession::install(const std::string& exe) const
{
    std::string target = folder + "/" + fs::path(exe).filename().string();
    fs::copy_file(exe, target, fs::copy_options::overwrite_existing);
    chmod(target.c_str(), 0755);
    hand_over(target);
    return target;
}

void SwaySession::write(const std::string& name, const std::string& content) const
{
    std::string path = folder + "/" + name;
    // The temporary stream is closed at the end of this statement, so the content is written
    // before the mode and owner change.
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), 0644);
    hand_over(path);
}

// Builds one command line: setpriv when root, then env with its assignments, then argv. env takes
// the first argument that is not an assignment as the program, so argv must come last. A later
// assignment wins over an earlier one, which lets extra_env override the values set here.
std::vector<std::string> SwaySession::as_user(const std::vector<std::string>& argv, bool wayland,
                                              const std::vector<std::string>& extra_env) const
{
    std::vector<std::string> full;
    // setpriv wants to be told what to do with the supplementary groups when it changes the group;
    // clearing them drops root's.
    if (running_as_root())
        full = {"setpriv", "--reuid=" + std::string(USER), "--regid=nogroup", "--clear-groups"};
    // env -i discards the test's own environment, so whatever a client needs has to be listed here
    // or in extra_env.
    full.insert(full.end(), {"env", "-i", "PATH=/usr/bin:/bin:/usr/sbin:/sbin", "HOME=" + folder,
                             "XDG_RUNTIME_DIR=" + runtime_dir, "XDG_CONFIG_HOME=" + folder + "/config"});
    // Still empty while the compositor itself is being started, so only later commands get it.
    if (!swaysock.empty())
        full.push_back("SWAYSOCK=" + swaysock);
    // A sanitized build's clients keep the options the tests run under.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = getenv(name))
            full.push_back(std::string(name) + "=" + value);
    if (wayland && !wayland_display.empty())
        full.push_back("WAYLAND_DISPLAY=" + wayland_display);
    full.insert(full.end(), extra_env.begin(), extra_env.end());
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
}

void SwaySession::start_logged(TestProcess& p, const std::vector<std::string>& argv, const std::string& log,
                               bool wayland, const std::vector<std::string>& extra_env) const
{
    // The shell takes the first element of argv as $0 and the rest as "$@", so no argument needs
    // quoting. exec replaces the shell with the program, so the process being tracked is the
    // program itself and signals reach it directly. The log's path travels in LV_LOG for the same
    // reason as the arguments.
    std::vector<std::string> wrapped{"sh", "-c", "exec \"$0\" \"$@\" >\"$LV_LOG\" 2>&1"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    std::vector<std::string> env = extra_env;
    env.push_back("LV_LOG=" + folder + "/" + log);
    start(p, wrapped, wayland, env);
}

std::string SwaySession::read(const std::string& name) const
{
    return read_file(folder + "/" + name);
}

void SwaySession::start(TestProcess& p, const std::vector<std::string>& argv, bool wayland,
                        const std::vector<std::string>& extra_env) const
{
    // DISPLAY goes through env -i, so it is passed in extra_env, never here.
    p.start(as_user(argv, wayland, extra_env), "");
}

int SwaySession::run(const std::vector<std::string>& argv, std::string* output, double timeout) const
{
    return run_command(as_user(argv), "", timeout, output);
}

int SwaySession::swaymsg(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{"swaymsg"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string ignored;
    return run(argv, &ignored);
}

// The picture goes through a fixed file in the session's folder, so two screenshots of one session
// must not overlap. It is removed once read.
Capture SwaySession::screenshot(const std::string& output) const
{
    std::string path = folder + "/shot.ppm";
    std::string ignored;
    if (run({"grim", "-t", "ppm", "-o", output, path}, &ignored) != 0)
        return Capture();
    Capture c = read_ppm(path);
    unlink(path.c_str());
    return c;
}

std::string SwaySession::x_display() const
{
    // sway starts XWayland on the first X client and gives its children DISPLAY.
    std::string file = folder + "/display";
    swaymsg({"exec", "echo $DISPLAY > " + file});
    double deadline = now_seconds() + 10;
    while (now_seconds() < deadline) {
        std::string d = read_file(file);
        // echo ends its output with a newline, so a file without one is not complete yet and is
        // read again. An unset DISPLAY leaves a bare newline and gives an empty string, the same
        // as a timeout.
        if (!d.empty() && d.back() == '\n') {
            d.pop_back();
            return d;
        }
        sleep_seconds(0.05);
    }
    return "";
}

// Follows object ids through the log: create_buffer gives a buffer id its size, and attach gives a
// surface the size of its buffer. The result is keyed by width and height, and a size that was
// never counted has no entry.
std::map<std::pair<int, int>, int> committed_frames(const std::string& log)
{
    using Size = std::pair<int, int>;
    const int XRGB8888 = 1;
    std::map<int, Size> buffer_sizes;    // wl_buffer id
    std::map<int, Size> attached;        // wl_surface id: the buffer attached since its last commit
    std::map<Size, int> frames;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // The arrow marks requests sent by the client; events from the compositor lack it and are
        // skipped. The 4 added below is the arrow's length with its spaces.
        size_t request = line.find(" -> ");
        if (request == std::string::npos)
            continue;
        const char* text = line.c_str() + request + 4;
        int pool, buffer, offset, width, height, stride, format, surface;
        if (sscanf(text, "wl_shm_pool@%d.create_buffer(new id wl_buffer@%d, %d, %d, %d, %d, %d)", &pool, &buffer,
                   &offset, &width, &height, &stride, &format) == 7) {
            // Wayland ids are used again once an object is destroyed, so a buffer in another
            // format must clear the size an earlier one left under the same id.
            if (format == XRGB8888)
                buffer_sizes[buffer] = {width, height};
            else
                buffer_sizes.erase(buffer);
        } else if (sscanf(text, "wl_surface@%d.attach(wl_buffer@%d", &surface, &buffer) == 2) {
            if (buffer_sizes.count(buffer))
                attached[surface] = buffer_sizes[buffer];
            else
                attached.erase(surface);
        } else if (sscanf(text, "wl_surface@%d.commit()", &surface) == 1 && attached.count(surface)) {
            // Erasing the entry afterwards means that one attach is counted at most once.
            frames[attached[surface]]++;
            attached.erase(surface);
        }
    }
    return frames;
}
