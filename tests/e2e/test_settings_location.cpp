// An installed copy run by root keeps its settings in root's configuration
// folder, not beside itself: the saver is run from /opt (a private mount of a
// test folder there, so nothing of the machine's own /opt is touched).
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// The overlay's white text shows only with the settings that ask for it;
// the simple palette alone is grey and never white.
const char WITH_OVERLAY[] = "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nDisplayStats = 1\n"
                            "[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n";
const char WITHOUT_OVERLAY[] = "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n";

TEST(SettingsLocation, RootsInstalledCopyReadsTheConfigFolderNotItsOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a private mount on /opt";
    if (run_command({"unshare", "-m", "--propagation", "private", "true"}, "") != 0)
        GTEST_SKIP() << "no private mount namespaces here";
    XvfbServer server;
    ASSERT_TRUE(server.ok());
    TempDir dir;
    std::filesystem::create_directories(dir.file("opt/lumivortex/bin"));
    std::filesystem::copy_file(LUMIVORTEX_SAVER_EXE, dir.file("opt/lumivortex/bin/lumivortex-saver"));
    std::filesystem::permissions(dir.file("opt/lumivortex/bin/lumivortex-saver"),
                                 std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.file("config/lumivortex"));
    struct Case {
        const char* beside;
        const char* in_config;
        bool overlay;
    } cases[] = {{WITHOUT_OVERLAY, WITH_OVERLAY, true}, {WITH_OVERLAY, WITHOUT_OVERLAY, false}};
    for (const Case& c : cases) {
        dir.write("opt/lumivortex/bin/lumivort.ini", c.beside);
        dir.write("config/lumivortex/lumivort.ini", c.in_config);
        HostWindow host(server.display, 320, 200, 0x123456);
        TestProcess p;
        p.start({"unshare", "-m", "--propagation", "private", "sh", "-c",
                 "mount --bind \"$0\" /opt && exec /opt/lumivortex/bin/lumivortex-saver --window-id \"$1\"",
                 dir.file("opt"), std::to_string(host.id)},
                server.display, {"XDG_CONFIG_HOME=" + dir.file("config")});
        Capture shown;
        double deadline = now_seconds() + 15;
        while (!shown.ok() && now_seconds() < deadline && p.running()) {
            Capture look = capture_window(server.display, host.id);
            if (look.ok() && look.count(0x123456) == 0 && look.distinct_colours(50) >= 50)
                shown = look;
            sleep_seconds(0.1);
        }
        ASSERT_TRUE(shown.ok()) << "nothing drawn";
        long white = shown.crop(0, 0, 200, 104).count(0xFFFFFF);
        if (c.overlay) {
            EXPECT_GT(white, 20);
        } else {
            EXPECT_EQ(white, 0);
        }
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0));
        // Nothing was written beside it either.
        EXPECT_EQ(dir.read("opt/lumivortex/bin/lumivort.ini"), c.beside);
    }
}

}  // namespace
