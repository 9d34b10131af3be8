// The dialog as a screen reader sees it, through the accessibility bus:
// named fields, a setting changed and saved without the screen, and the
// window's layout as GTK users expect it.
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

// Runs `lumivortex /c` with GTK's bridge to an accessibility bus of its own
// and the reader with `reader_arguments`; 0 when both ended with status 0.
int run_reader(const XvfbServer& server, TempDir& dir, const std::string& reader_arguments, std::string* output)
{
    const std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    const std::string script =
        "/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!; "
        "GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 '" + exe + "' /c & dialog=$!; "
        "/usr/bin/python3 '" LUMIVORTEX_SOURCE_DIR "/tests/gtk_dialog/screen_reader.py' " + reader_arguments +
        "; reader=$?; "
        "for i in $(seq 100); do kill -0 $dialog 2>/dev/null || break; sleep 0.1; done; "
        "kill $dialog 2>/dev/null; wait $dialog; dialog_status=$?; kill $bus 2>/dev/null; "
        "echo \"reader $reader dialog $dialog_status\"; [ $reader -eq 0 ] && [ $dialog_status -eq 0 ]";
    return run_command({"dbus-run-session", "--", "bash", "-c", script}, server.display, 120, output);
}

TEST(ScreenReader, NamesEveryFieldAndSavesAnEditedSpeed)
{
    XvfbServer server;
    ASSERT_TRUE(server.ok());
    TempDir dir;
    std::string output;
    EXPECT_EQ(run_reader(server, dir, "speed 2.5", &output), 0) << output;
    const std::string ini = dir.read("lumivort.ini");
    EXPECT_NE(ini.find("GlobalSpeed = 2.500000\n"), std::string::npos) << ini << output;
}

// A wide screen, so that the preview's shape is not the window's: OK
// rightmost, Cancel beside it, the other buttons on the left; a description
// on every control that needs one; a larger window gives a larger preview of
// the screen's shape, and no control grows. Cancel then saves nothing.
TEST(ScreenReader, ButtonsTooltipsAndAPreviewThatGrowsWithTheWindow)
{
    const int WIDTH = 1920, HEIGHT = 1080;
    XvfbServer server(WIDTH, HEIGHT);
    ASSERT_TRUE(server.ok());
    TempDir dir;
    std::string output;
    EXPECT_EQ(run_reader(server, dir, "layout " + std::to_string(WIDTH) + " " + std::to_string(HEIGHT), &output), 0)
        << output;
    EXPECT_FALSE(std::ifstream(dir.file("lumivort.ini")).good()) << output;
}

}  // namespace
