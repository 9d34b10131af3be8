// LUMIVORTEX_RENDERER end to end: the GPU's frames in a host's window (the
// saver, the preview), the statistics overlay included, equal the
// processor's pixel for pixel; `auto` on a software driver keeps the
// processor and says why; a GPU that cannot be set up, or a plasma beyond
// its textures, falls back with its line and the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "host_window.h"
#include "gpu_looks.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t HOST_BACKGROUND = 0x123456;

struct Shown {
    Capture frame;       // the window once two looks agree; empty if never
    std::string errors;  // the program's standard error
};

// The host window's frame once two looks agree, at width x height; empty
// if that does not come (its figures left out where `figures`).
Capture settled_frame(const XvfbServer& server, const HostWindow& host, TestProcess& p, int width, bool figures)
{
    Capture last;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display, host.id);
        if (figures && c.ok())
            c = without_figures(c);
        if (c.ok() && c.width == width && c.count(HOST_BACKGROUND) == 0 && c.distinct_colours(16) >= 16 &&
            last.ok() && c.width == last.width && c.differing_pixels(last) == 0)
            return c;
        last = c;
        sleep_seconds(0.2);
    }
    return Capture();
}

// Runs argv_before_id and the window's id into a new host window of width x height with
// LUMIVORTEX_RENDERER=renderer (none when empty) until its frame settles (its
// figures left out where `figures`); where `grown_width` is given, the
// window then grows to it and the frame settles again.
Shown show(const XvfbServer& server, const TempDir& dir, const std::vector<std::string>& argv_before_id,
           const std::string& renderer, int width, int height, bool figures = false, int grown_width = 0,
           const std::vector<std::string>& more_env = {})
{
    HostWindow host(server.display, width, height, HOST_BACKGROUND);
    Shown shown;
    if (!host.ok())
        return shown;
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + dir.file("stderr") + "\""};
    argv.insert(argv.end(), argv_before_id.begin(), argv_before_id.end());
    argv.push_back(std::to_string(host.id));
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path};
    if (!renderer.empty())
        env.push_back("LUMIVORTEX_RENDERER=" + renderer);
    env.insert(env.end(), more_env.begin(), more_env.end());
    TestProcess p;
    p.start(argv, server.display, env);
    shown.frame = settled_frame(server, host, p, width, figures);
    if (grown_width && shown.frame.ok()) {
        run_command({"xdotool", "windowsize", std::to_string(host.id), std::to_string(grown_width),
                     std::to_string(height)},
                    server.display);
        shown.frame = settled_frame(server, host, p, grown_width, figures);
    }
    p.signal(SIGTERM);
    p.wait_for_exit(3.0);
    shown.errors = dir.read("stderr");
    return shown;
}

class GpuRenderer : public ::testing::Test {
protected:
    TempDir dir;
    std::string saver, exe;

    void SetUp() override
    {
        saver = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        exe = dir.install_executable(LUMIVORTEX_EXE);
    }
};

TEST_F(GpuRenderer, GpuFramesEqualTheProcessorsInTheSaverAndThePreview)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    const int SIZES[][2] = {{320, 240}, {321, 241}};
    for (const Look& look : LOOKS) {
        dir.write("lumivort.ini", std::string(STILL) + look.settings);
        for (const auto& size : SIZES) {
            struct Role {
                const char* name;
                std::vector<std::string> argv;
            };
            const Role roles[] = {{"saver", {saver, "-window-id"}}, {"preview", {exe, "/p"}}};
            for (const Role& role : roles) {
                std::string what = std::string(look.name) + ", " + role.name + ", " + std::to_string(size[0]) + "x" +
                                   std::to_string(size[1]);
                Shown cpu = show(server, dir, role.argv, "cpu", size[0], size[1], look.figures);
                Shown gpu = show(server, dir, role.argv, "gpu", size[0], size[1], look.figures);
                ASSERT_TRUE(cpu.frame.ok()) << what << ": no processor frame";
                ASSERT_TRUE(gpu.frame.ok()) << what << ": no GPU frame";
                EXPECT_EQ(cpu.errors, "") << what;
                EXPECT_NE(gpu.errors.find(": drawing on the GPU ("), std::string::npos) << what << ": " << gpu.errors;
                EXPECT_EQ(gpu.frame.differing_pixels(cpu.frame), 0) << what;
                if (gpu.frame.differing_pixels(cpu.frame) != 0) {
                    gpu.frame.save_ppm(dir.file("gpu.ppm"));
                    cpu.frame.save_ppm(dir.file("cpu.ppm"));
                }
            }
        }
    }
}

TEST_F(GpuRenderer, AutoOnASoftwareDriverDrawsOnTheProcessorAndSaysWhy)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    dir.write("lumivort.ini", std::string(STILL) + LOOKS[0].settings);
    struct Case {
        const char* renderer;
        const char* line;
    };
    const std::string processor = "lumivortex-saver: drawing on the processor (software driver: ";
    const Case cases[] = {
        {"", ""},
        {"auto", ""},
        {"fastest", "lumivortex-saver: LUMIVORTEX_RENDERER=fastest is not auto, gpu or cpu; taken as auto\n"},
    };
    Shown cpu = show(server, dir, {saver, "-window-id"}, "cpu", 321, 241);
    ASSERT_TRUE(cpu.frame.ok());
    for (const Case& c : cases) {
        Shown chosen = show(server, dir, {saver, "-window-id"}, c.renderer, 321, 241);
        ASSERT_TRUE(chosen.frame.ok()) << c.renderer;
        // One line more, saying why: Xvfb's EGL has no device of a DRM node.
        EXPECT_EQ(chosen.errors.substr(0, chosen.errors.find(processor)), c.line) << c.renderer;
        EXPECT_NE(chosen.errors.find(processor), std::string::npos) << chosen.errors;
        EXPECT_EQ(chosen.errors.back(), '\n');
        EXPECT_EQ(std::count(chosen.errors.begin(), chosen.errors.end(), '\n'), c.line[0] ? 2 : 1) << chosen.errors;
        EXPECT_EQ(chosen.frame.differing_pixels(cpu.frame), 0) << c.renderer;
    }
}

TEST_F(GpuRenderer, AGpuThatCannotBeSetUpFallsBackWithItsLine)
{
    // Mesa has no config of 8-bit channels for a 16-bit visual.
    XvfbServer server(640, 480, 16);
    ASSERT_TRUE(server.ok());
    dir.write("lumivort.ini", std::string(STILL) + LOOKS[2].settings);
    Shown cpu = show(server, dir, {saver, "-window-id"}, "cpu", 320, 240);
    Shown gpu = show(server, dir, {saver, "-window-id"}, "gpu", 320, 240);
    ASSERT_TRUE(cpu.frame.ok());
    ASSERT_TRUE(gpu.frame.ok());
    EXPECT_EQ(gpu.errors,
              "lumivortex-saver: GPU set-up failed (no EGL config for the window's visual); drawing on the processor\n");
    EXPECT_EQ(gpu.frame.differing_pixels(cpu.frame), 0);
}

// Without an EGL library that loads (an empty file stands first on the
// library path), neither gpu nor auto may end the run: libepoxy would abort
// on its first EGL call.
TEST_F(GpuRenderer, WithoutAnEglLibraryTheProcessorDrawsWithItsLine)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    dir.write("lumivort.ini", std::string(STILL) + LOOKS[3].settings);
    dir.write("libEGL.so.1", "");
    const std::vector<std::string> no_egl = {"LD_LIBRARY_PATH=" + dir.path};
    Shown cpu = show(server, dir, {saver, "-window-id"}, "cpu", 320, 240);
    ASSERT_TRUE(cpu.frame.ok());
    struct Case {
        const char* renderer;
        const char* line;
    };
    const Case cases[] = {
        {"gpu", "lumivortex-saver: GPU set-up failed (no libEGL.so.1 that loads); drawing on the processor\n"},
        {"auto", "lumivortex-saver: drawing on the processor (no libEGL.so.1 that loads)\n"},
    };
    for (const Case& c : cases) {
        Shown shown = show(server, dir, {saver, "-window-id"}, c.renderer, 320, 240, false, 0, no_egl);
        ASSERT_TRUE(shown.frame.ok()) << c.renderer << ": " << shown.errors;
        EXPECT_EQ(shown.errors, c.line);
        EXPECT_EQ(shown.frame.differing_pixels(cpu.frame), 0) << c.renderer;
    }
}

// A window grown beyond the driver's largest texture (16384 on llvmpipe)
// goes on on the processor with a line, drawing what the processor draws at
// that size, whether it grew mid-run or began so.
TEST_F(GpuRenderer, PlasmaBeyondTheGpusTexturesGoesOnOnTheProcessor)
{
    const int WIDE = 16500, HEIGHT = 40;
    XvfbServer server(WIDE + 20, HEIGHT + 20, 24);  // the host window is at 10, 10
    ASSERT_TRUE(server.ok());
    dir.write("lumivort.ini", std::string(STILL) + LOOKS[2].settings);
    Shown cpu = show(server, dir, {saver, "-window-id"}, "cpu", WIDE, HEIGHT);
    Shown grown = show(server, dir, {saver, "-window-id"}, "gpu", 320, HEIGHT, false, WIDE);
    Shown wide = show(server, dir, {saver, "-window-id"}, "gpu", WIDE, HEIGHT);
    ASSERT_TRUE(cpu.frame.ok());
    ASSERT_TRUE(grown.frame.ok()) << grown.errors;
    ASSERT_TRUE(wide.frame.ok()) << wide.errors;
    EXPECT_EQ(grown.frame.differing_pixels(cpu.frame), 0);
    EXPECT_EQ(wide.frame.differing_pixels(cpu.frame), 0);
    EXPECT_NE(grown.errors.find(": drawing on the GPU ("), std::string::npos) << grown.errors;
    EXPECT_NE(grown.errors.find("lumivortex-saver: the plasma's tables are larger than the GPU's textures; drawing on "
                                "the processor from now on\n"),
              std::string::npos)
        << grown.errors;
    EXPECT_EQ(wide.errors, "lumivortex-saver: GPU set-up failed (the plasma's tables are larger than the GPU's "
                           "textures); drawing on the processor\n");
}

}  // namespace
