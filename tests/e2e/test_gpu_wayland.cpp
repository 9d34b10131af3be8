// LUMIVORTEX_RENDERER on Wayland, end to end on a headless sway with Mesa's
// software rasteriser: the GPU's frames on layer surfaces and on full-screen
// windows equal the processor's pixel for pixel; `auto` keeps the processor
// there with its line; a GPU that cannot be set up, or whose textures the
// plasma outgrows, leaves the output to the processor with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gpu_looks.h"
#include "screen_capture.h"
#include "sway_session.h"
#include "test_process.h"

namespace {

const char PROGRAM[] = "lumivortex-saver: ";
const char GPU_LINE[] = "lumivortex-saver: drawing on the GPU (";
const char FROM_NOW_ON[] = "; drawing on the processor from now on\n";

// Many colours, none of them covering much: not sway's background.
bool is_plasma(const Capture& c)
{
    return c.ok() && c.distinct_colours(64) >= 64 && c.count(c.at(0, 0)) < (long)c.pixels.size() / 10;
}

struct Shown {
    Capture frame;       // the output once two looks agree; empty if never
    std::string errors;  // the saver's standard error
};

struct SaverRun {
    std::string renderer;  // LUMIVORTEX_RENDERER, none when empty
    bool windows = false;  // full-screen windows, not layer surfaces
    bool figures = false;
    std::vector<std::string> env;
};

void start_saver(const SwaySession& sway, const std::string& saver, const SaverRun& run, TestProcess* p)
{
    std::vector<std::string> env = run.env;
    if (!run.renderer.empty())
        env.push_back("LUMIVORTEX_RENDERER=" + run.renderer);
    if (run.windows)
        env.push_back("LUMIVORTEX_WAYLAND_SURFACES=toplevel");
    sway.start_logged(*p, {saver, "--wayland"}, "saver.log", true, env);
}

// The output once it shows a plasma, of another width than `not_width`,
// that stays the same between two looks; empty if never.
Capture settled(const SwaySession& sway, const std::string& output, TestProcess& p, bool figures, int not_width = 0)
{
    Capture last;
    for (double deadline = now_seconds() + 20; now_seconds() < deadline && p.running(); sleep_seconds(0.2)) {
        Capture c = sway.screenshot(output);
        if (figures && c.ok())
            c = without_figures(c);
        if (is_plasma(c) && c.width != not_width && last.ok() && c.width == last.width && c.height == last.height &&
            c.differing_pixels(last) == 0)
            return c;
        last = c;
    }
    return Capture();
}

// The saver's run, stopped; its standard error.
std::string stop_saver(const SwaySession& sway, TestProcess& p)
{
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(5.0));
    EXPECT_EQ(p.status, 0);
    return sway.read("saver.log");
}

// lumivortex-saver --wayland as `run` says, until HEADLESS-1 settles on a
// plasma; with `resize` (swaymsg's arguments), until it settles again at
// the new size.
Shown show(const SwaySession& sway, const std::string& saver, const SaverRun& run,
           const std::vector<std::string>& resize = {})
{
    TestProcess p;
    start_saver(sway, saver, run, &p);
    Shown shown;
    shown.frame = settled(sway, "HEADLESS-1", p, run.figures);
    if (!resize.empty() && shown.frame.ok() && sway.swaymsg(resize) == 0)
        shown.frame = settled(sway, "HEADLESS-1", p, run.figures, shown.frame.width);
    shown.errors = stop_saver(sway, p);
    return shown;
}

std::string output_config(int width, int height)
{
    return "output HEADLESS-1 resolution " + std::to_string(width) + "x" + std::to_string(height) + "\n";
}

#define SKIP_WITHOUT(session)                                            \
    do {                                                                 \
        if (!(session).ok())                                             \
            GTEST_SKIP() << (session).skip_reason;                       \
        ASSERT_TRUE((session).started()) << "compositor did not start"; \
    } while (0)

}  // namespace

TEST(GpuWayland, GpuFramesEqualTheProcessorsOnLayerSurfacesAndFullScreenWindows)
{
    const int SIZES[][2] = {{640, 480}, {641, 481}};
    for (const auto& size : SIZES) {
        SwaySession sway(output_config(size[0], size[1]));
        SKIP_WITHOUT(sway);
        // A full-screen window gets no pointer enter before the pointer
        // moves, so cannot blank it: sway hides it.
        ASSERT_EQ(sway.swaymsg({"seat", "-", "hide_cursor", "100"}), 0);
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        for (const Look& look : LOOKS) {
            sway.write("lumivort.ini", std::string(STILL) + look.settings);
            for (bool windows : {false, true}) {
                std::string what = std::string(look.name) + (windows ? ", full-screen windows, " : ", layer surfaces, ") +
                                   std::to_string(size[0]) + "x" + std::to_string(size[1]);
                SaverRun run;
                run.windows = windows;
                run.figures = look.figures;
                run.renderer = "cpu";
                Shown cpu = show(sway, saver, run);
                run.renderer = "gpu";
                Shown gpu = show(sway, saver, run);
                ASSERT_TRUE(cpu.frame.ok()) << what << ": no processor frame; " << cpu.errors;
                ASSERT_TRUE(gpu.frame.ok()) << what << ": no GPU frame; " << gpu.errors;
                EXPECT_EQ(cpu.frame.width, size[0]) << what;
                EXPECT_EQ(cpu.errors, "") << what;
                EXPECT_EQ(gpu.errors.rfind(GPU_LINE, 0), 0u) << what << ": " << gpu.errors;
                EXPECT_EQ(gpu.errors.find('\n'), gpu.errors.size() - 1) << what << ": " << gpu.errors;
                EXPECT_EQ(gpu.frame.differing_pixels(cpu.frame), 0) << what;
                if (gpu.frame.differing_pixels(cpu.frame) != 0) {
                    gpu.frame.save_ppm("/tmp/gpu-wayland-" + what + "-gpu.ppm");
                    cpu.frame.save_ppm("/tmp/gpu-wayland-" + what + "-cpu.ppm");
                }
            }
        }
    }
}

TEST(GpuWayland, AutoOnTheSoftwareRasteriserDrawsOnTheProcessorWithItsLine)
{
    SwaySession sway(output_config(641, 481));
    SKIP_WITHOUT(sway);
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    sway.write("lumivort.ini", std::string(STILL) + LOOKS[2].settings);
    SaverRun run;
    run.renderer = "cpu";
    Shown cpu = show(sway, saver, run);
    ASSERT_TRUE(cpu.frame.ok()) << cpu.errors;
    const std::string line = std::string(PROGRAM) + "drawing on the processor (software driver: ";
    for (const char* renderer : {"", "auto"}) {
        run.renderer = renderer;
        Shown chosen = show(sway, saver, run);
        ASSERT_TRUE(chosen.frame.ok()) << renderer << ": " << chosen.errors;
        EXPECT_EQ(chosen.errors.rfind(line, 0), 0u) << renderer << ": " << chosen.errors;
        EXPECT_EQ(chosen.errors.find('\n'), chosen.errors.size() - 1) << renderer << ": " << chosen.errors;
        EXPECT_EQ(chosen.frame.differing_pixels(cpu.frame), 0) << renderer;
    }
}

// What cannot be drawn on the GPU is drawn on the processor, the same frame,
// after one line: no EGL at all; an output too wide for the driver's
// textures from the first, or once it has grown so.
TEST(GpuWayland, WhatTheGpuCannotDrawTheProcessorDrawsAfterOneLine)
{
    const int WIDE = 16400;  // beyond llvmpipe's 16384-pixel textures
    struct Case {
        const char* name;
        int width, height;                // the output's at the start
        std::vector<std::string> env;     // for the GPU's run
        std::vector<std::string> resize;  // swaymsg's, once the first frame settles
        std::string line;                 // the line after the GPU's
        bool gpu_first;                   // the GPU's line comes first
    };
    const Case cases[] = {
        {"no EGL vendor", 640, 480, {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"}, {},
         "GPU set-up failed (", false},
        {"wider than the textures", WIDE, 64, {}, {},
         "the plasma's tables are larger than the GPU's textures" + std::string(FROM_NOW_ON), true},
        {"grown wider than the textures", 640, 64, {},
         {"output", "HEADLESS-1", "resolution", std::to_string(WIDE) + "x64"},
         "the plasma's tables are larger than the GPU's textures" + std::string(FROM_NOW_ON), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwaySession sway(output_config(c.width, c.height));
        SKIP_WITHOUT(sway);
        std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
        sway.write("lumivort.ini", std::string(STILL) + LOOKS[0].settings);
        SaverRun run;
        run.renderer = "gpu";
        run.env = c.env;
        Shown gpu = show(sway, saver, run, c.resize);
        run.renderer = "cpu";
        run.env.clear();
        if (!c.resize.empty()) {
            ASSERT_EQ(sway.swaymsg(c.resize), 0);
        }
        Shown cpu = show(sway, saver, run);
        ASSERT_TRUE(cpu.frame.ok()) << cpu.errors;
        ASSERT_TRUE(gpu.frame.ok()) << gpu.errors;
        EXPECT_EQ(gpu.frame.differing_pixels(cpu.frame), 0);
        if (c.gpu_first) {
            EXPECT_EQ(gpu.errors.rfind(GPU_LINE, 0), 0u) << gpu.errors;
            const size_t second = gpu.errors.find('\n') + 1;
            EXPECT_EQ(gpu.errors.substr(second), PROGRAM + c.line);
        } else {
            const std::string start = PROGRAM + c.line;
            const std::string end = "); drawing on the processor\n";
            EXPECT_EQ(gpu.errors.rfind(start, 0), 0u) << gpu.errors;
            EXPECT_TRUE(gpu.errors.size() > end.size() &&
                        gpu.errors.compare(gpu.errors.size() - end.size(), end.size(), end) == 0)
                << gpu.errors;
            EXPECT_EQ(gpu.errors.find('\n'), gpu.errors.size() - 1) << gpu.errors;
        }
    }
}

// One context for every output: each output's frames, and those of one
// resized meanwhile, equal the processor's.
TEST(GpuWayland, EveryOutputAndOneResizedEqualTheProcessors)
{
    SwaySession sway(output_config(640, 480));
    SKIP_WITHOUT(sway);
    ASSERT_EQ(sway.swaymsg({"create_output"}), 0);
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    sway.write("lumivort.ini", std::string(STILL) + LOOKS[3].settings);
    struct Frames {
        Capture first, second, resized;
        std::string errors;
    };
    auto frames = [&](const char* renderer) {
        Frames f;
        EXPECT_EQ(sway.swaymsg({"output", "HEADLESS-2", "resolution", "801x601", "position", "640", "0"}), 0);
        SaverRun run;
        run.renderer = renderer;
        TestProcess p;
        start_saver(sway, saver, run, &p);
        f.first = settled(sway, "HEADLESS-1", p, false);
        f.second = settled(sway, "HEADLESS-2", p, false);
        if (f.second.ok() && sway.swaymsg({"output", "HEADLESS-2", "resolution", "703x517"}) == 0)
            f.resized = settled(sway, "HEADLESS-2", p, false, f.second.width);
        f.errors = stop_saver(sway, p);
        return f;
    };
    Frames cpu = frames("cpu");
    Frames gpu = frames("gpu");
    ASSERT_TRUE(cpu.first.ok() && cpu.second.ok() && cpu.resized.ok()) << cpu.errors;
    ASSERT_TRUE(gpu.first.ok() && gpu.second.ok() && gpu.resized.ok()) << gpu.errors;
    EXPECT_EQ(cpu.second.width, 801);
    EXPECT_EQ(cpu.resized.width, 703);
    EXPECT_EQ(gpu.first.differing_pixels(cpu.first), 0);
    EXPECT_EQ(gpu.second.differing_pixels(cpu.second), 0);
    EXPECT_EQ(gpu.resized.differing_pixels(cpu.resized), 0);
    EXPECT_EQ(gpu.errors.rfind(GPU_LINE, 0), 0u) << gpu.errors;
    EXPECT_EQ(gpu.errors.find('\n'), gpu.errors.size() - 1) << gpu.errors;
}

// The GPU's frames keep to the compositor's frame callbacks (sway's headless
// output asks for 60 a second) and to the frame-rate limit, as the
// processor's do.
TEST(GpuWayland, GpuFramesKeepToTheFrameCallbacksAndTheFrameRateLimit)
{
    SwaySession sway(output_config(640, 480));
    SKIP_WITHOUT(sway);
    std::string saver = sway.install(LUMIVORTEX_SAVER_EXE);
    struct Case {
        int limit;              // FrameRate; 0: none
        double least, most;     // frames a second
    };
    const Case cases[] = {{0, 45, 65}, {20, 19, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        sway.write("lumivort.ini", std::string(STILL) + LOOKS[2].settings + "[FRAMERATESETTINGS]\nFrameRate = " +
                                       std::to_string(c.limit) + "\n");
        SaverRun run;
        run.renderer = "gpu";
        run.env = {"LUMIVORTEX_REPORT_FRAMES=1"};
        TestProcess p;
        start_saver(sway, saver, run, &p);
        sleep_seconds(4.0);
        std::string errors = stop_saver(sway, p);
        EXPECT_EQ(errors.rfind(GPU_LINE, 0), 0u) << errors;
        double rate = -1;
        size_t at = errors.find("frames presented in");
        size_t line = errors.rfind('\n', at);
        if (at != std::string::npos && line != std::string::npos)
            sscanf(errors.c_str() + line + 1, "lumivortex: %*d frames presented in %*f s, %lf frames/s", &rate);
        EXPECT_GE(rate, c.least) << errors;
        EXPECT_LE(rate, c.most) << errors;
    }
}

// The compositors that give no screenshots here: the client's own requests
// show the GPU's buffers (Mesa's, of shared memory on the software
// rasteriser) committed at each output's pixel size.
TEST(GpuWayland, OtherCompositorsShowTheGpusFrames)
{
    const int FRAMES = 10;
    struct Case {
        const char* name;
        Compositor compositor;
        const char* output;
        int width, height;  // of the frames
    };
    const Case cases[] = {
        {"weston, full-screen window", Compositor::Weston, "640x480", 640, 480},
        {"mutter, full-screen window", Compositor::Mutter, "800x600", 800, 600},
        {"KWin, layer surface at scale 1.5", Compositor::KWin, "1280x720@1.5", 1920, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwaySession session(c.output, false, c.compositor);
        SKIP_WITHOUT(session);
        std::string saver = session.install(LUMIVORTEX_SAVER_EXE);
        session.write("lumivort.ini", std::string(STILL) + LOOKS[0].settings);
        TestProcess p;
        session.start_logged(p, {saver, "--wayland"}, "client.log", true,
                             {"WAYLAND_DEBUG=1", "LUMIVORTEX_RENDERER=gpu"});
        const std::pair<int, int> size{c.width, c.height};
        for (double deadline = now_seconds() + 30;
             now_seconds() < deadline && p.running() && committed_frames(session.read("client.log"))[size] < FRAMES;
             sleep_seconds(0.2)) {
        }
        ASSERT_TRUE(p.running()) << "ended by itself, status " << p.status;
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(5.0));
        EXPECT_EQ(p.status, 0);
        std::string log = session.read("client.log");
        EXPECT_GE(committed_frames(log)[size], FRAMES);
        EXPECT_NE(log.find(std::string("\n") + GPU_LINE), std::string::npos);
        EXPECT_EQ(log.find(FROM_NOW_ON), std::string::npos);
    }
}
