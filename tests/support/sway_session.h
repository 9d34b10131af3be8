// A headless sway (or weston, or mutter or KWin in a session bus of its
// own) for one test, with its own runtime folder. As root (CI), the
// compositor and every client run as `nobody`, since they refuse root; the
// executables under test are copied where that user can read them. A seat
// pointer is held by lv_virtual_pointer, so that `swaymsg seat - cursor move`
// reaches the clients, and a keyboard by a sleeping wtype.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screen_capture.h"
#include "test_process.h"

enum class Compositor {
    Sway,
    Weston,  // no layer-shell; one output
    Mutter,  // GNOME's: no layer-shell, no screenshots, no injected input
    KWin,    // KDE's, virtual: layer-shell, fractional scale; one output, no screenshots, no injected input
};

struct SwaySession {
    std::string skip_reason;  // why this machine cannot run one; empty when it runs
    std::string folder;       // owned by the session's user: runtime, executables, settings
    std::string runtime_dir;  // XDG_RUNTIME_DIR, mode 0700
    std::string wayland_display, swaysock;
    TestProcess sway;
    TestProcess pointer_holder;
    TestProcess keyboard_holder;

    // `config` is sway's configuration (outputs); for weston its output's
    // size ("640x480"), for mutter its virtual monitors' ("1280x720 800x600"),
    // for KWin its output's logical size and scale ("1920x1080@1.5").
    explicit SwaySession(const std::string& config, bool xwayland = false, Compositor compositor = Compositor::Sway);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    bool ok() const { return skip_reason.empty(); }
    // The compositor's socket appeared.
    bool started() const { return !wayland_display.empty(); }

    // Copies the executable into the session's folder; its lumivort.ini is
    // then that folder's. Returns the copy's path.
    std::string install(const std::string& exe) const;
    void write(const std::string& name, const std::string& content) const;

    // argv run as the session's user, with the session's environment (and
    // WAYLAND_DISPLAY unless `wayland` is false), plus `extra_env`.
    std::vector<std::string> as_user(const std::vector<std::string>& argv, bool wayland = true,
                                     const std::vector<std::string>& extra_env = {}) const;
    void start(TestProcess& p, const std::vector<std::string>& argv, bool wayland = true,
               const std::vector<std::string>& extra_env = {}) const;
    // The same with standard output and error going to the session's file `log`.
    void start_logged(TestProcess& p, const std::vector<std::string>& argv, const std::string& log, bool wayland,
                      const std::vector<std::string>& extra_env = {}) const;
    std::string read(const std::string& name) const;
    int run(const std::vector<std::string>& argv, std::string* output = nullptr, double timeout = 20.0) const;
    int swaymsg(const std::vector<std::string>& args) const;

    // One output as grim sees it (empty on failure).
    Capture screenshot(const std::string& output) const;
    // XWayland's display (":N"), started by asking sway to run a client.
    std::string x_display() const;
};

// True when the named program is on $PATH.
bool have_program(const std::string& name);

// From a client's WAYLAND_DEBUG log: how many commits carried a buffer of
// ours (XRGB8888; GTK's own are ARGB8888) of each size, for the
// compositors that take no screenshots.
std::map<std::pair<int, int>, int> committed_frames(const std::string& log);
