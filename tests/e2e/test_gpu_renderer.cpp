// LUMIVORTEX_RENDERER end to end: the GPU's frames in a host's window (the
// saver, the preview) equal the processor's pixel for pixel; `auto` on a
// software driver keeps the processor without a word; a GPU that cannot be
// set up falls back with its line and the same frames.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t HOST_BACKGROUND = 0x123456;

// Nothing moves: every frame of a run is the same.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n";

struct Look {
    const char* name;
    const char* settings;
};

const Look LOOKS[] = {
    {"funky palette", "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 2\n"},
    {"simple palette", "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n"},
    {"built-in image, RGB", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 1\n"},
    {"built-in image, HSV", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 2\n"},
    {"built-in image, HLS", "[IMAGESETTINGS]\nImageSource = 2\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 3\n"},
};

struct Shown {
    Capture frame;       // the window once two looks agree; empty if never
    std::string errors;  // the program's standard error
};

// Runs argv_before_id and the window's id into a new host window of width x height with
// LUMIVORTEX_RENDERER=renderer (none when empty) until its frame settles.
Shown show(const XvfbServer& server, const TempDir& dir, const std::vector<std::string>& argv_before_id,
           const std::string& renderer, int width, int height)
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
    TestProcess p;
    p.start(argv, server.display, env);
    Capture last;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display, host.id);
        if (c.ok() && c.count(HOST_BACKGROUND) == 0 && c.distinct_colours(16) >= 16 && last.ok() &&
            c.differing_pixels(last) == 0) {
            shown.frame = c;
            break;
        }
        last = c;
        sleep_seconds(0.2);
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
                Shown cpu = show(server, dir, role.argv, "cpu", size[0], size[1]);
                Shown gpu = show(server, dir, role.argv, "gpu", size[0], size[1]);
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

TEST_F(GpuRenderer, AutoOnASoftwareDriverDrawsOnTheProcessorSilently)
{
    XvfbServer server(640, 480, 24);
    ASSERT_TRUE(server.ok());
    dir.write("lumivort.ini", std::string(STILL) + LOOKS[0].settings);
    struct Case {
        const char* renderer;
        const char* line;
    };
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
        EXPECT_EQ(chosen.errors, c.line) << c.renderer;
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

}  // namespace
