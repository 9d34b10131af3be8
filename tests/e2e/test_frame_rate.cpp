// The frame-rate limit in every role that draws: /s, the saver in a host's
// window, the preview in a host's window, and the saver on sway. Each run
// counts its own frames; with the waves still and an intensity that rises
// over 1.5 s, the picture 2.5 s in is the unlimited run's, so the limit
// moved time as fast as the unlimited run did.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

enum class Role { FullScreen, SaverInWindow, Preview, Wayland };

const int WIDTH = 320, HEIGHT = 240;
// Long enough for a rate within one frame a second, and for the rise to end.
const double RUN_SECONDS = 4.0;
const double CAPTURE_AT_SECONDS = 2.5;

std::string settings_with(int frame_rate)
{
    return "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n"
           "[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
           "[IMAGESETTINGS]\nImageSource = 2\n"
           "[PLASMASETTINGS]\nIntensityRiseTime = 1.5\nFullIntensityWrap = 0\n"
           "[FRAMERATESETTINGS]\nFrameRate = " +
           std::to_string(frame_rate) + "\n";
}

// The rate the program reports for itself at its end; -1 without a report.
double reported_rate(const std::string& log)
{
    size_t at = log.rfind("frames presented in");
    if (at == std::string::npos)
        return -1;
    size_t line = log.rfind('\n', at);
    long frames = 0;
    double span = 0, rate = -1;
    if (sscanf(log.c_str() + (line == std::string::npos ? 0 : line + 1),
               "lumivortex: %ld frames presented in %lf s, %lf frames/s", &frames, &span, &rate) != 3)
        return -1;
    return rate;
}

struct RoleRun {
    Capture picture;  // CAPTURE_AT_SECONDS after the start
    double rate = -1;
    int status = -1;
    std::string skip_reason;
};

// Starts the program under `sh`, whose only job is to send its stderr to a file.
void start_logged(TestProcess& p, const std::vector<std::string>& argv, const std::string& display,
                  const std::string& log)
{
    std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>" + log};
    shell.insert(shell.end(), argv.begin(), argv.end());
    p.start(shell, display, {"LUMIVORTEX_REPORT_FRAMES=1", "XDG_RUNTIME_DIR=" + log.substr(0, log.rfind('/'))});
}

RoleRun run_x11_role(Role role, int frame_rate)
{
    RoleRun result;
    XvfbServer server(role == Role::FullScreen ? WIDTH : 2 * WIDTH, role == Role::FullScreen ? HEIGHT : 2 * HEIGHT,
                      24);
    if (!server.ok())
        return result;
    TempDir dir;
    bool saver = role == Role::SaverInWindow;
    std::string exe = dir.install_executable(saver ? LUMIVORTEX_SAVER_EXE : LUMIVORTEX_EXE);
    dir.write("lumivort.ini", settings_with(frame_rate));
    HostWindow* host = nullptr;
    std::vector<std::string> argv = {exe, "/s"};
    if (role != Role::FullScreen) {
        host = new HostWindow(server.display, WIDTH, HEIGHT);
        argv = saver ? std::vector<std::string>{exe, "--window-id", std::to_string(host->id)}
                     : std::vector<std::string>{exe, "/p", std::to_string(host->id)};
    }
    TestProcess p;
    double started = now_seconds();
    start_logged(p, argv, server.display, dir.file("run.log"));
    sleep_seconds(CAPTURE_AT_SECONDS);
    result.picture = capture_window(server.display, host ? host->id : 0);
    sleep_seconds(RUN_SECONDS - (now_seconds() - started));
    p.signal(SIGTERM);
    p.wait_for_exit(5.0);
    result.status = p.status;
    result.rate = reported_rate(dir.read("run.log"));
    delete host;
    return result;
}

RoleRun run_wayland_role(int frame_rate)
{
    RoleRun result;
    SwaySession sway("output HEADLESS-1 resolution " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) +
                     " position 0 0\n");
    if (!sway.ok()) {
        result.skip_reason = sway.skip_reason;
        return result;
    }
    if (!sway.started())
        return result;
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    sway.write("lumivort.ini", settings_with(frame_rate));
    TestProcess p;
    double started = now_seconds();
    sway.start_logged(p, {saver, "--wayland"}, "run.log", true, {"LUMIVORTEX_REPORT_FRAMES=1"});
    sleep_seconds(CAPTURE_AT_SECONDS);
    result.picture = sway.screenshot("HEADLESS-1");
    sleep_seconds(RUN_SECONDS - (now_seconds() - started));
    p.signal(SIGTERM);
    p.wait_for_exit(5.0);
    result.status = p.status;
    result.rate = reported_rate(sway.read("run.log"));
    return result;
}

RoleRun run_role(Role role, int frame_rate)
{
    return role == Role::Wayland ? run_wayland_role(frame_rate) : run_x11_role(role, frame_rate);
}

void check_role(Role role)
{
    RoleRun unlimited = run_role(role, 0);
    if (!unlimited.skip_reason.empty())
        GTEST_SKIP() << unlimited.skip_reason;
    ASSERT_EQ(unlimited.status, 0);
    ASSERT_TRUE(unlimited.picture.ok());
    ASSERT_GE(unlimited.picture.distinct_colours(64), 64) << "no plasma drawn";
    // Xvfb's 60 Hz, sway's headless output, or the preview's 15 ms period.
    EXPECT_GT(unlimited.rate, 45) << "without a limit";

    for (int limit : {30, 20}) {
        RoleRun limited = run_role(role, limit);
        EXPECT_EQ(limited.status, 0) << limit;
        EXPECT_NEAR(limited.rate, limit, 1.0) << "frames a second at a limit of " << limit;
        ASSERT_TRUE(limited.picture.ok()) << limit;
        EXPECT_EQ(limited.picture.differing_pixels(unlimited.picture), 0)
            << "the picture " << CAPTURE_AT_SECONDS << " s in at a limit of " << limit;
    }
}

TEST(FrameRate, FullScreenRunSleepsBetweenItsFrames) { check_role(Role::FullScreen); }
TEST(FrameRate, SaverInAHostsWindowSleepsBetweenItsFrames) { check_role(Role::SaverInWindow); }
TEST(FrameRate, PreviewSleepsBetweenItsFrames) { check_role(Role::Preview); }
TEST(FrameRate, WaylandOverlaySleepsBetweenItsFrames) { check_role(Role::Wayland); }

}  // namespace
