// lumivortex-saver under a host: the host makes a window, the saver draws
// the plasma into it until the host sends SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <glib.h>
#include <string>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t HOST_BACKGROUND = 0x123456;

std::string hex(unsigned long id)
{
    char text[32];
    snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

long count_colour(const Capture& c, uint32_t colour)
{
    long n = 0;
    for (uint32_t p : c.pixels)
        n += p == colour;
    return n;
}

class Saver : public ::testing::Test {
protected:
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
        dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 1\n");
    }

    // Waits until the window is covered by a non-uniform picture.
    Capture wait_until_drawn(unsigned long window, TestProcess& p, int width = 0)
    {
        return wait_until_drawn_on(server.display, window, p, width);
    }

    static Capture wait_until_drawn_on(const std::string& display, unsigned long window, TestProcess& p,
                                       int width = 0)
    {
        double deadline = now_seconds() + 15;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(display, window);
            if (c.ok() && (width == 0 || c.width == width) && count_colour(c, HOST_BACKGROUND) == 0 &&
                c.distinct_colours(50) >= 50)
                return c;
            sleep_seconds(0.05);
        }
        return Capture();
    }
};

TEST_F(Saver, DrawsIntoTheHostsWindowIgnoresInputFollowsResizesAndEndsOnSigterm)
{
    HostWindow host(server.display, 320, 200, HOST_BACKGROUND);
    ASSERT_TRUE(host.ok());
    TestProcess p;
    p.start({exe, "--root"}, server.display, {"XSCREENSAVER_WINDOW=" + hex(host.id)});

    Capture first = wait_until_drawn(host.id, p);
    ASSERT_TRUE(first.ok()) << "nothing drawn";

    std::string chatter;
    run_command({"xdotool", "mousemove_relative", "--", "17", "-9"}, server.display, 20, &chatter);
    run_command({"xdotool", "key", "--window", std::to_string(host.id), "a", "Escape", "q"}, server.display,
                20, &chatter);
    sleep_seconds(0.3);
    ASSERT_TRUE(p.running());
    Capture later = capture_window(server.display, host.id);
    EXPECT_GT(later.differing_pixels(first), 320L * 200 / 10);

    // The host grows the window (a monitor added): the picture fills it again.
    run_command({"xdotool", "windowsize", std::to_string(host.id), "480", "300"}, server.display);
    Capture grown = wait_until_drawn(host.id, p, 480);
    ASSERT_TRUE(grown.ok()) << "the larger window was not filled";
    EXPECT_EQ(grown.height, 300);

    double start = now_seconds();
    p.signal(SIGTERM);
    ASSERT_TRUE(p.wait_for_exit(2.0));
    double took = now_seconds() - start;
    EXPECT_EQ(p.status, 0);
    // Hosts wait about this long before they kill; measured well below it.
    EXPECT_LT(took, 0.3) << "SIGTERM took " << took << " s";
    RecordProperty("sigterm_seconds", std::to_string(took));
}

TEST_F(Saver, WindowIdsInEitherBaseAndTwoInstancesAtOnce)
{
    HostWindow left(server.display, 200, 150, HOST_BACKGROUND);
    HostWindow right(server.display, 160, 120, HOST_BACKGROUND);
    TestProcess a, b;
    a.start({exe, "-window-id", std::to_string(left.id)}, server.display);
    b.start({exe, "--window-id", hex(right.id), "--fps"}, server.display);
    EXPECT_TRUE(wait_until_drawn(left.id, a).ok());
    EXPECT_TRUE(wait_until_drawn(right.id, b).ok());
    EXPECT_TRUE(a.running());
    EXPECT_TRUE(b.running());
    a.signal(SIGINT);
    b.signal(SIGTERM);
    ASSERT_TRUE(a.wait_for_exit(2.0));
    ASSERT_TRUE(b.wait_for_exit(2.0));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
}

TEST_F(Saver, OwnWindowEndsOnEscape)
{
    // A screen large enough to show all of the 1280 x 720 window.
    XvfbServer large(1600, 900);
    ASSERT_TRUE(large.ok());
    TestProcess p;
    p.start({exe, "--window"}, large.display);
    std::string found;
    double deadline = now_seconds() + 15;
    while (found.empty() && now_seconds() < deadline && p.running()) {
        found.clear();
        run_command({"xdotool", "search", "--name", "^Lumivortex$"}, large.display, 5, &found);
        if (found.empty())
            sleep_seconds(0.1);
    }
    ASSERT_FALSE(found.empty()) << "no window named Lumivortex";
    std::string id = found.substr(0, found.find('\n'));
    Capture c = wait_until_drawn_on(large.display, std::stoul(id), p);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.height, 720);
    run_command({"xdotool", "key", "--window", id, "Escape"}, large.display);
    ASSERT_TRUE(p.wait_for_exit(3.0));
    EXPECT_EQ(p.status, 0);
}

TEST_F(Saver, UsageAndBadOptions)
{
    std::string out;
    EXPECT_EQ(run_command({exe, "--help"}, "", 10, &out), 0);
    EXPECT_NE(out.find("Usage: lumivortex-saver"), std::string::npos);
    out.clear();
    EXPECT_EQ(run_command({exe, "--bogus"}, server.display, 10, &out), 1);
    EXPECT_NE(out.find("unknown option --bogus"), std::string::npos);
    EXPECT_NE(out.find("Usage: lumivortex-saver"), std::string::npos);
    EXPECT_EQ(run_command({exe, "-window-id", "0x"}, server.display, 10, &out), 1);
}

TEST_F(Saver, ReadsTheSettingsBesideAWritableCopy)
{
    // The overlay's white text appears only when the INI beside the copy says so.
    dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nDisplayStats = 1\n"
                              "[PLASMACOLOURSETTINGS]\nPaletteSource = 1\n");
    HostWindow host(server.display, 320, 200, HOST_BACKGROUND);
    TestProcess p;
    p.start({exe, "-window-id", std::to_string(host.id)}, server.display);
    Capture c = wait_until_drawn(host.id, p);
    ASSERT_TRUE(c.ok());
    // The simple palette is grey and never white; the overlay's text is.
    EXPECT_GT(count_colour(c.crop(0, 0, 200, 104), 0xFFFFFF), 20);
    p.signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit(2.0));
}

TEST(SaverInstall, InstallsTheHostFiles)
{
    TempDir prefix;
    std::string out;
    ASSERT_EQ(run_command({"cmake", "--install", LUMIVORTEX_BINARY_DIR, "--prefix", prefix.path}, "", 60, &out), 0)
        << out;
    namespace fs = std::filesystem;
    const char* files[] = {"bin/lumivortex", "bin/lumivortex-saver", "libexec/xscreensaver/lumivortex-saver",
                           "share/xscreensaver/config/lumivortex.xml",
                           "share/applications/lumivortex-settings.desktop"};
    for (const char* f : files)
        EXPECT_TRUE(fs::exists(prefix.file(f))) << f;
    EXPECT_TRUE(fs::equivalent(prefix.file("libexec/xscreensaver/lumivortex-saver"),
                               prefix.file("bin/lumivortex-saver")));

    std::string xml = prefix.read("share/xscreensaver/config/lumivortex.xml");
    GMarkupParser parser = {};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, (GMarkupParseFlags)0, nullptr, nullptr);
    GError* error = nullptr;
    bool well_formed = g_markup_parse_context_parse(context, xml.c_str(), (gssize)xml.size(), &error) &&
                       g_markup_parse_context_end_parse(context, &error);
    EXPECT_TRUE(well_formed) << (error ? error->message : "");
    if (error)
        g_error_free(error);
    g_markup_parse_context_free(context);
    EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(xml.find("arg-set=\"--fps\""), std::string::npos);
    EXPECT_NE(prefix.read("share/applications/lumivortex-settings.desktop").find("Exec=lumivortex /c"),
              std::string::npos);
}

}  // namespace
