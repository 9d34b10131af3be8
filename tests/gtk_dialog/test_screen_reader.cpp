// The dialog as a screen reader sees it, through the accessibility bus:
// named fields, and a setting changed and saved without the screen.
#include <gtest/gtest.h>
#include <string>

#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

TEST(ScreenReader, NamesEveryFieldAndSavesAnEditedSpeed)
{
    XvfbServer server;
    ASSERT_TRUE(server.ok());
    TempDir dir;
    const std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    // A session bus of its own, the accessibility bus on it, the dialog with
    // GTK's bridge to that bus, and the reader.
    const std::string script =
        "/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!; "
        "GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 '" + exe + "' /c & dialog=$!; "
        "/usr/bin/python3 '" LUMIVORTEX_SOURCE_DIR "/tests/gtk_dialog/screen_reader.py' 2.5; reader=$?; "
        "for i in $(seq 100); do kill -0 $dialog 2>/dev/null || break; sleep 0.1; done; "
        "kill $dialog 2>/dev/null; wait $dialog; dialog_status=$?; kill $bus 2>/dev/null; "
        "echo \"reader $reader dialog $dialog_status\"; [ $reader -eq 0 ] && [ $dialog_status -eq 0 ]";
    std::string output;
    int status = run_command({"dbus-run-session", "--", "bash", "-c", script}, server.display, 120, &output);
    EXPECT_EQ(status, 0) << output;
    const std::string ini = dir.read("lumivort.ini");
    EXPECT_NE(ini.find("GlobalSpeed = 2.500000\n"), std::string::npos) << ini << output;
}

}  // namespace
