// lumivortex-saver under a host that gives no screenshot: the desktop comes
// from the picture a wallpaper setter left on the root window, the way feh
// leaves it; a stale or 1 x 1 picture falls back cleanly. And the options
// that override the settings file draw what the file would.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host_window.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t PICTURE_RED = 0xC83228;
const uint32_t PICTURE_BLUE = 0x2832C8;

// Red-ish and blue-ish quarters meeting at (split_x, split_y).
uint32_t quarters(int x, int y, int split_x, int split_y)
{
    return (x < split_x) != (y < split_y) ? PICTURE_RED : PICTURE_BLUE;
}

// As feh does it: a pixmap drawn and named on the root window, kept by the
// server after the setter's connection closes. With `stale` the pixmap is
// freed before it is named.
void set_root_picture(const std::string& display, int width, int height, int split_x, int split_y,
                      bool stale = false)
{
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    Pixmap pixmap = XCreatePixmap(d, root, width, height, DefaultDepth(d, screen));
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, 0, nullptr, width,
                                 height, 32, 0);
    image->data = static_cast<char*>(malloc((size_t)image->bytes_per_line * height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)  // a 24-bit visual's pixels are 0x00RRGGBB
            XPutPixel(image, x, y, quarters(x, y, split_x, split_y));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(d, gc);
    XDestroyImage(image);
    if (stale)
        XFreePixmap(d, pixmap);
    else
        XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    const char* names[] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};
    for (const char* name : names)
        XChangeProperty(d, root, XInternAtom(d, name, False), XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pixmap), 1);
    XSetCloseDownMode(d, RetainPermanent);
    XCloseDisplay(d);
}

// A 24-bit BMP of the same quarters, for the same picture as a file.
void write_bmp(const TempDir& dir, const std::string& name, int width, int height, int split_x, int split_y)
{
    int row = (width * 3 + 3) / 4 * 4;
    std::string data(54 + (size_t)row * height, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            data[at + i] = (char)(v >> (8 * i));
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, (uint32_t)data.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)width);
    put32(22, (uint32_t)height);
    data[26] = 1;
    data[28] = 24;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t p = quarters(x, y, split_x, split_y);
            size_t at = 54 + (size_t)(height - 1 - y) * row + (size_t)x * 3;
            data[at] = (char)(p & 255);
            data[at + 1] = (char)((p >> 8) & 255);
            data[at + 2] = (char)(p >> 16);
        }
    dir.write(name, data);
}

// Nothing moves: every frame of a run is the same.
const char STILL[] =
    "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
    "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
    "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n";

class SaverDesktop : public ::testing::Test {
protected:
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
    }

    // Starts the saver into the window with its standard error into a file,
    // and no wallpaper settings of the machine's user.
    void start(TestProcess& p, unsigned long window, const std::vector<std::string>& options = {})
    {
        std::string command = "exec \"$0\" --window-id " + std::to_string(window);
        for (size_t i = 0; i < options.size(); i++)
            command += " \"$" + std::to_string(i + 1) + "\"";
        command += " 2>\"" + dir.file("stderr") + "\"";
        std::vector<std::string> argv = {"/bin/sh", "-c", command, exe};
        argv.insert(argv.end(), options.begin(), options.end());
        p.start(argv, server.display,
                {"HOME=" + dir.path, "XDG_CONFIG_HOME=" + dir.file("config"), "XDG_CURRENT_DESKTOP=",
                 "GSETTINGS_BACKEND=memory"});
    }

    // The window once it shows a picture with little black, or nothing.
    Capture wait_for_picture(const HostWindow& host, TestProcess& p)
    {
        double deadline = now_seconds() + 20;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(server.display, host.id);
            if (c.ok() && c.count(0x000000) <= (long)c.pixels.size() / 100 && c.distinct_colours(50) >= 50)
                return c;
            sleep_seconds(0.1);
        }
        return Capture();
    }

    // The window once two looks agree, or nothing.
    Capture settled(const HostWindow& host, TestProcess& p)
    {
        Capture last;
        double deadline = now_seconds() + 20;
        while (now_seconds() < deadline && p.running()) {
            Capture c = capture_window(server.display, host.id);
            if (c.ok() && c.distinct_colours(16) >= 16 && last.ok() && c.differing_pixels(last) == 0)
                return c;
            last = c;
            sleep_seconds(0.3);
        }
        return Capture();
    }

    std::string stop(TestProcess& p)
    {
        p.signal(SIGTERM);
        EXPECT_TRUE(p.wait_for_exit(3.0));
        EXPECT_EQ(p.status, 0);
        return without_renderer_line(dir.read("stderr"));
    }
};

// Pixels of a block whose red leads blue clearly, and whose blue leads red.
void leads(const Capture& c, int x, int y, long* red, long* blue)
{
    *red = *blue = 0;
    for (uint32_t p : c.crop(x, y, 20, 20).pixels) {
        int r = (p >> 16) & 255, b = p & 255;
        *red += r > b + 16;
        *blue += b > r + 16;
    }
}

TEST_F(SaverDesktop, TheRootWindowsPictureModulatedInItsColours)
{
    // The host's 320 x 200 window lies at (10, 10): the quarters meet at
    // (160, 100) of the window.
    set_root_picture(server.display, 1024, 768, 170, 110);
    HostWindow host(server.display, 320, 200, 0x000000);
    ASSERT_TRUE(host.ok());
    dir.write("lumivort.ini", "");
    TestProcess p;
    start(p, host.id);
    Capture shown = wait_for_picture(host, p);
    ASSERT_TRUE(shown.ok()) << "no picture";
    const struct {
        int x, y;
        bool red;
    } blocks[] = {{138, 78, false}, {162, 78, true}, {138, 102, true}, {162, 102, false}};
    for (const auto& b : blocks) {
        long red = 0, blue = 0;
        leads(shown, b.x, b.y, &red, &blue);
        EXPECT_GT(b.red ? red : blue, 200) << "block at " << b.x << "," << b.y;
        EXPECT_EQ(b.red ? blue : red, 0) << "block at " << b.x << "," << b.y;
    }
    std::string said = stop(p);
    EXPECT_EQ(said,
              "lumivortex-saver: the host gives no screenshot of the desktop; using the picture on the root window\n");
}

TEST_F(SaverDesktop, TheRootWindowsPictureIsThePictureItselfPixelForPixel)
{
    // Still settings: the desktop read from the root's picture draws exactly
    // the frame that the same picture drawn from a file does.
    set_root_picture(server.display, 1024, 768, 170, 110);
    write_bmp(dir, "quarters.bmp", 320, 200, 160, 100);
    HostWindow host(server.display, 320, 200, 0x000000);
    ASSERT_TRUE(host.ok());
    Capture frames[2];
    const std::string images[2] = {"ImageSource = 3\n", "ImageSource = 5\nImageFileName = " + dir.file("quarters.bmp") + "\n"};
    for (int i = 0; i < 2; i++) {
        dir.write("lumivort.ini", std::string(STILL) + "[IMAGESETTINGS]\n" + images[i]);
        TestProcess p;
        start(p, host.id);
        frames[i] = settled(host, p);
        std::string said = stop(p);
        ASSERT_TRUE(frames[i].ok()) << images[i];
        if (i == 0) {
            EXPECT_NE(said.find("using the picture on the root window"), std::string::npos) << said;
        }
    }
    EXPECT_EQ(frames[0].differing_pixels(frames[1]), 0);
    EXPECT_GT(frames[0].distinct_colours(1000), 50);
}

TEST_F(SaverDesktop, WallpaperSourceWithoutAFileShowsTheRootWindowsPictureWhole)
{
    // The whole 1024 x 768 picture fitted into 320 x 200: 268 x 200 at x = 24,
    // so its quarters meet at (158, 100) of the window.
    set_root_picture(server.display, 1024, 768, 512, 384);
    HostWindow host(server.display, 320, 200, 0x000000);
    ASSERT_TRUE(host.ok());
    dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 4\n");
    TestProcess p;
    start(p, host.id);
    Capture shown;
    double deadline = now_seconds() + 20;
    while (!shown.ok() && now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display, host.id);
        if (c.ok() && c.distinct_colours(50) >= 50)
            shown = c;
        sleep_seconds(0.1);
    }
    ASSERT_TRUE(shown.ok()) << "nothing drawn";
    const struct {
        int x, y;
        bool red;
    } blocks[] = {{100, 40, false}, {200, 40, true}, {100, 140, true}, {200, 140, false}};
    for (const auto& b : blocks) {
        long red = 0, blue = 0;
        leads(shown, b.x, b.y, &red, &blue);
        EXPECT_GT(b.red ? red : blue, 200) << "block at " << b.x << "," << b.y;
        EXPECT_EQ(b.red ? blue : red, 0) << "block at " << b.x << "," << b.y;
    }
    // The margins beside the fitted picture stay black.
    EXPECT_EQ(shown.crop(0, 0, 20, 200).count(0x000000), 20 * 200);
    stop(p);
}

TEST_F(SaverDesktop, StaleOrTinyRootPicturesFallBackToTheBuiltInPattern)
{
    struct Case {
        const char* name;
        int width, height;
        bool stale;
    } cases[] = {{"a freed pixmap", 1024, 768, true}, {"a 1 x 1 pixmap", 1, 1, false}};
    for (const Case& c : cases) {
        set_root_picture(server.display, c.width, c.height, 0, 0, c.stale);
        HostWindow host(server.display, 320, 200, 0x000000);
        ASSERT_TRUE(host.ok());
        dir.write("lumivort.ini", "");
        TestProcess p;
        start(p, host.id);
        Capture shown = wait_for_picture(host, p);
        EXPECT_TRUE(shown.ok()) << c.name << ": black, or nothing drawn";
        std::string said = stop(p);
        EXPECT_EQ(said,
                  "lumivortex-saver: the host gives no screenshot of the desktop, the root window has no picture and "
                  "no wallpaper is set; using the built-in pattern\n")
            << c.name;
    }
}

TEST_F(SaverDesktop, OptionsDrawWhatTheSameSettingsFileDraws)
{
    // The file says one thing, the options another: the frame is the one of a
    // file that says what the options say.
    HostWindow host(server.display, 320, 200, 0x000000);
    ASSERT_TRUE(host.ok());
    const std::string MOTION = "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[PLASMASETTINGS]\n"
                               "GlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n";
    const std::string SAYS_OTHERWISE = MOTION +
                                       "[GLOBALSETTINGS]\nGlobalSpeed = 2\n[IMAGESETTINGS]\nImageSource = 2\n"
                                       "[PLASMACOLOURSETTINGS]\nPaletteSource = 1\nFunkyPaletteEffectColourSpace = 1\n"
                                       "[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 1\n";
    const std::string SAYS_SO = MOTION +
                                "[GLOBALSETTINGS]\nGlobalSpeed = 0\n[IMAGESETTINGS]\nImageSource = 1\n"
                                "[PLASMACOLOURSETTINGS]\nPaletteSource = 2\nFunkyPaletteEffectColourSpace = 2\n"
                                "[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 2\n";
    Capture frames[2];
    for (int i = 0; i < 2; i++) {
        TestProcess p;
        if (i == 0) {
            dir.write("lumivort.ini", SAYS_OTHERWISE);
            start(p, host.id, {"--image", "none", "--palette", "funky", "--colour-space", "hsv", "--speed", "0"});
        } else {
            dir.write("lumivort.ini", SAYS_SO);
            start(p, host.id);
        }
        frames[i] = settled(host, p);
        stop(p);
        ASSERT_TRUE(frames[i].ok()) << i;
    }
    EXPECT_EQ(frames[0].differing_pixels(frames[1]), 0);
    EXPECT_GT(frames[0].distinct_colours(1000), 50);
}

}  // namespace
