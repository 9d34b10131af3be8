// The signals screen-saver hosts send a running plasma: SIGUSR1 (xsecurelock's
// reset) starts the animation again, SIGSTOP and SIGCONT (mate-screensaver's
// unlock dialog) pause it without a jump, SIGHUP ends it like SIGTERM. For the
// saver in a host's window, the full screen, the preview and the saver on a
// Wayland compositor.
//
// The settings hold everything still but the roll, which steps once every
// ROLL_STEP seconds of animation, so a picture says how much animation time
// has passed: the first one for ROLL_STEP seconds, then another. Animation
// time never runs ahead of the wall clock (beyond the preview's fixed
// 1.111111 ticks per 15 ms), which turns the checks into bounds on times
// measured here, not guesses about timing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "shm_segments.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const double ROLL_STEP = 4.0;
// The roll moves by PlasmaRollSpeed per 1/60 s: one step per ROLL_STEP seconds.
const char ROLLING[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 1\n"
    "[IMAGESETTINGS]\nImageSource = 1\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 1\nPlasmaRollSpeed = 0.00416667\nIntensityRiseTime = 0\n"
    "PlasmaLissajous000Settings = 1 0 90\t1 0 0\nPlasmaLissajous001Settings = 1 0 0\t1 0 90\n"
    "PlasmaLissajous002Settings = 1 0 45\t1 0 10\nPlasmaLissajous003Settings = 1 0 120\t1 0 300\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n";
// The longest step a stall moves the saver's animation by.
const double CLAMP = 0.25;
const uint32_t HOST_BACKGROUND = 0x123456;

enum Role { SaverRole, FullScreenRole, PreviewRole, WaylandRole };

struct RoleCase {
    const char* name;
    Role role;
    double pace;  // animation seconds per wall-clock second, at most
};

const RoleCase ROLES[] = {
    {"saver", SaverRole, 1.0},
    {"full screen", FullScreenRole, 1.0},
    {"preview", PreviewRole, 1.111111 * (1 / 60.0) / 0.015},
    {"wayland", WaylandRole, 1.0},
};

void PrintTo(const RoleCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string hex(unsigned long id)
{
    char text[32];
    snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class HostSignal : public ::testing::TestWithParam<RoleCase> {
protected:
    XvfbServer server{640, 480};
    TempDir dir;
    std::unique_ptr<HostWindow> host;
    std::unique_ptr<SwaySession> sway;
    TestProcess p;
    double started = 0;

    void start()
    {
        const RoleCase& r = GetParam();
        if (r.role == WaylandRole) {
            sway = std::make_unique<SwaySession>("output HEADLESS-1 resolution 640x480\n");
            if (!sway->ok())
                GTEST_SKIP() << sway->skip_reason;
            ASSERT_TRUE(sway->started()) << "compositor did not start";
            std::string saver = sway->install(LUMIVORTEX_SAVER_EXE);
            sway->write("lumivort.ini", ROLLING);
            started = now_seconds();
            sway->start(p, {saver, "--wayland"});
            return;
        }
        ASSERT_TRUE(server.ok());
        std::string exe = dir.install_executable(r.role == SaverRole ? LUMIVORTEX_SAVER_EXE : LUMIVORTEX_EXE);
        dir.write("lumivort.ini", ROLLING);
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path, "HOME=" + dir.path};
        if (r.role != FullScreenRole) {
            host = std::make_unique<HostWindow>(server.display, 320, 200, HOST_BACKGROUND);
            ASSERT_TRUE(host->ok());
        }
        started = now_seconds();
        switch (r.role) {
        case SaverRole:
            env.push_back("XSCREENSAVER_WINDOW=" + hex(host->id));
            p.start({exe, "--root"}, server.display, env);
            break;
        case FullScreenRole:
            p.start({exe, "/s"}, server.display, env);
            break;
        case PreviewRole:
            p.start({exe, "/p", std::to_string(host->id)}, server.display, env);
            break;
        case WaylandRole:
            break;
        }
    }

    Capture look()
    {
        if (sway)
            return sway->screenshot("HEADLESS-1");
        return capture_window(server.display, host ? host->id : 0);
    }

    static bool is_plasma(const Capture& c)
    {
        // Many colours, none covering much: not a compositor's background with its cursor.
        return c.ok() && c.count(HOST_BACKGROUND) == 0 && c.distinct_colours(64) >= 64 &&
               c.count(c.at(0, 0)) < (long)c.pixels.size() / 10;
    }

    // The first picture drawn; `not_before` is when the look before it began,
    // which saw none (or the start): the first frame came after it.
    Capture first_picture(double* not_before)
    {
        *not_before = started;
        double deadline = started + 20;
        while (now_seconds() < deadline && p.running()) {
            double began = now_seconds();
            Capture c = look();
            if (is_plasma(c))
                return c;
            *not_before = began;
            sleep_seconds(0.02);
        }
        return Capture();
    }

    // Waits until the picture is `first` (or, with `same` false, another
    // one); the time the look that saw it ended, or a negative one.
    double wait_until_picture(const Capture& first, bool same, double seconds)
    {
        double deadline = now_seconds() + seconds;
        while (now_seconds() < deadline && p.running()) {
            Capture c = look();
            double seen = now_seconds();
            // The roll changes every pixel but a few.
            long differing = c.ok() ? c.differing_pixels(first) : -1;
            if (same ? differing == 0 : differing > (long)first.pixels.size() / 2)
                return seen;
            sleep_seconds(0.02);
        }
        return -1;
    }

    void end_with_sigterm()
    {
        p.signal(SIGTERM);
        ASSERT_TRUE(p.wait_for_exit(3.0));
        EXPECT_EQ(p.status, 0);
    }
};

TEST_P(HostSignal, UserSignalOneStartsTheAnimationAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    double not_before = 0;
    Capture first = first_picture(&not_before);
    ASSERT_TRUE(first.ok()) << "nothing drawn";
    // Seen within ROLL_STEP of the start, it is the first frame.
    ASSERT_LT((now_seconds() - started) * GetParam().pace, ROLL_STEP) << "the first picture came too late";

    ASSERT_GT(wait_until_picture(first, false, 20), 0) << "the roll never moved";
    double sent = now_seconds();
    p.signal(SIGUSR1);
    // Restarted, it shows the first frame again for ROLL_STEP seconds.
    double again = wait_until_picture(first, true, ROLL_STEP / GetParam().pace - 0.5);
    ASSERT_GT(again, 0) << "the first frame did not come back";
    RecordProperty("restart_seconds", std::to_string(again - sent));
    // And goes on from there.
    EXPECT_GT(wait_until_picture(first, false, 20), 0) << "nothing drawn after the restart";
    ASSERT_TRUE(p.running());
    end_with_sigterm();
}

TEST_P(HostSignal, StoppedAndContinuedItGoesOnWithoutAJump)
{
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    double not_before = 0;
    Capture first = first_picture(&not_before);
    ASSERT_TRUE(first.ok()) << "nothing drawn";
    double stopped = now_seconds();
    p.signal(SIGSTOP);
    // A few milliseconds for the first frame's drawing, begun before the look.
    double animated = (stopped - not_before + 0.05) * GetParam().pace;
    ASSERT_LT(animated + CLAMP, ROLL_STEP - 1) << "too slow to tell a jump";
    sleep_seconds(1.5);
    double continued = now_seconds();
    p.signal(SIGCONT);

    double moved = wait_until_picture(first, false, 20);
    ASSERT_GT(moved, 0) << "nothing drawn after SIGCONT";
    ASSERT_TRUE(p.running());
    // The pause counted at most CLAMP; the rest of the step takes its time.
    double earliest = (ROLL_STEP - animated - CLAMP) / GetParam().pace;
    EXPECT_GE(moved - continued, earliest) << "the animation jumped by the pause";
    RecordProperty("step_after_continue_seconds", std::to_string(moved - continued));
    end_with_sigterm();
}

TEST_P(HostSignal, HangupEndsItLikeSigtermLeavingNothing)
{
    std::set<long> segments_before = shm_segment_ids();
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    double not_before = 0;
    ASSERT_TRUE(first_picture(&not_before).ok()) << "nothing drawn";
    p.signal(SIGHUP);
    ASSERT_TRUE(p.wait_for_exit(3.0));
    // SIGTERM's status: no death by the signal, so no core either.
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(shm_segments_left_by({p.pid}, segments_before), "");
}

INSTANTIATE_TEST_SUITE_P(Roles, HostSignal, ::testing::ValuesIn(ROLES),
                         [](const ::testing::TestParamInfo<RoleCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; c++)
                                 if (*c != ' ')
                                     name += *c;
                             return name;
                         });

}  // namespace
