// Image and palette files that would make a reader overflow, crash or hang
// end a full-screen run on the error screen ("Couldn't read the file!"),
// and the run exits with 255 once the user moves the mouse.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "../image/crafted_images.h"
#include "screen_capture.h"
#include "temp_dir.h"
#include "test_process.h"
#include "xvfb_server.h"

namespace {

const uint32_t MAGENTA = 0xFF00FF;

// Every pixel of the text's glyphs is magenta at (x, y) of the capture.
bool shows_magenta_text(const Capture& c, int x, int y, const std::string& text)
{
    BITMAP* b = create_bitmap_ex(32, text_length(font, text.c_str()), 8);
    clear_to_color(b, 0);
    textout_ex(b, font, text.c_str(), 0, 0, makecol32(255, 255, 255), -1);
    bool ok = x + b->w <= c.width && y + 8 <= c.height;
    for (int j = 0; ok && j < 8; j++)
        for (int i = 0; ok && i < b->w; i++)
            if (getpixel(b, i, j) != 0 && c.at(x + i, y + j) != MAGENTA)
                ok = false;
    destroy_bitmap(b);
    return ok;
}

struct ErrorRun {
    bool text_seen = false;
    int status = -1;
};

// One full-screen run with the given INI; waits for the error text, then
// moves the mouse and waits for the end.
ErrorRun run_until_error(const XvfbServer& server, const TempDir& dir, const std::string& exe,
                    const std::string& ini, const std::string& text)
{
    // The normal scheduling class: on busy processors an idle-class run may
    // not draw its error screen in time.
    dir.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n" + ini);
    TestProcess p;
    // A private lock folder: other tests' runs do not count as a running instance.
    p.start({exe}, server.display, {"XDG_RUNTIME_DIR=" + dir.path});
    ErrorRun r;
    double deadline = now_seconds() + 20;
    while (now_seconds() < deadline && p.running()) {
        Capture c = capture_window(server.display);
        if (c.ok() && shows_magenta_text(c, 0, 0, text)) {
            r.text_seen = true;
            break;
        }
        sleep_seconds(0.05);
    }
    for (int i = 0; i < 50 && p.running(); i++) {
        run_command({"xdotool", "mousemove_relative", "--", i % 2 ? "-7" : "7", "5"}, server.display);
        if (p.wait_for_exit(0.2))
            break;
    }
    if (p.wait_for_exit(5))
        r.status = p.status;
    return r;
}

// The error screen that follows a full-screen mode now and then ends by
// itself before it could be read back (the mode change's own pointer
// motion); such a run is tried again.
ErrorRun run_until_error_read(const XvfbServer& server, const TempDir& dir, const std::string& exe,
                              const std::string& ini, const std::string& text)
{
    ErrorRun r;
    for (int attempt = 0; attempt < 3 && !r.text_seen; attempt++)
        r = run_until_error(server, dir, exe, ini, text);
    return r;
}

class HostileFiles : public ::testing::Test {
protected:
    XvfbServer server;
    TempDir dir;
    std::string exe;

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        exe = dir.install_executable(LUMIVORTEX_EXE);
    }
};

std::string image_ini(const std::string& file)
{
    return "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = " + file + "\n";
}

std::string palette_ini(const std::string& file)
{
    return "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 3\n"
           "ExternalPaletteFileName = " + file + "\n";
}

}  // namespace

TEST_F(HostileFiles, EachOverflowClassEndsOnTheErrorScreen)
{
    // One file per class: TGA runs at 8, 16, 24 and 32 bits, BMP RLE8 and
    // RLE4, LBM ByteRun1, and what the fuzz targets found.
    const char* chosen[] = {"rle8_mapped_run.tga", "rle16_run.tga", "rle24_run.tga", "rle32_run.tga",
                            "rle8_run.bmp",        "rle4_run.bmp",  "byterun1_run.lbm"};
    std::vector<std::string> files;
    for (const crafted::NamedFile& f : crafted::hostile_files())
        for (const char* name : chosen)
            if (f.name == name) {
                dir.write(f.name, f.content);
                files.push_back(dir.file(f.name));
            }
    ASSERT_EQ(files.size(), std::size(chosen));
    // Copied, so that every name fits the error screen's line.
    for (const auto& entry : std::filesystem::directory_iterator(LUMIVORTEX_SOURCE_DIR "/fuzz/regressions")) {
        std::string copy = dir.file("f" + std::to_string(files.size()) + entry.path().extension().string());
        std::filesystem::copy_file(entry.path(), copy);
        files.push_back(copy);
    }

    for (const std::string& file : files) {
        ErrorRun r = run_until_error_read(server, dir, exe, image_ini(file), "ERROR: " + file + ": Couldn't read the file!");
        EXPECT_TRUE(r.text_seen) << file;
        EXPECT_EQ(r.status, 255) << file;
    }
}

TEST_F(HostileFiles, AFifoOrADeviceIsNotOpenedAndDoesNotBlock)
{
    std::string fifo = dir.file("waiting.png"), device = dir.file("device.tga");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    struct Case {
        std::string ini, file;
    } cases[] = {{image_ini(fifo), fifo}, {palette_ini(fifo), fifo}, {image_ini(device), device}};
    for (const Case& c : cases) {
        ErrorRun r = run_until_error_read(server, dir, exe, c.ini, "ERROR: " + c.file + ": Couldn't read the file!");
        EXPECT_TRUE(r.text_seen) << c.ini;
        EXPECT_EQ(r.status, 255) << c.ini;
    }
}

TEST_F(HostileFiles, AHostilePaletteFileEndsOnTheErrorScreen)
{
    crafted::NamedFile f = crafted::hostile_files()[0];
    dir.write(f.name, f.content);
    std::string file = dir.file(f.name);
    ErrorRun r = run_until_error_read(server, dir, exe, palette_ini(file), "ERROR: " + file + ": Couldn't read the file!");
    EXPECT_TRUE(r.text_seen);
    EXPECT_EQ(r.status, 255);
}

TEST_F(HostileFiles, ACustomModeNoScreenCanHaveEndsOnTheErrorScreen)
{
    // Sizes X cannot show or whose byte count wraps; the driver would report
    // success, corrupt its heap or end the program on an X error.
    const int sizes[][2] = {{-1, 480}, {640, -5}, {0, 0}, {40000, 2}, {100000, 100000}};
    for (const auto& size : sizes) {
        std::string ini = "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nImageResSource = 2\n"
                          "ImageCustomWidth = " + std::to_string(size[0]) +
                          "\nImageCustomHeight = " + std::to_string(size[1]) + "\nImageCustomBPP = 32\n";
        std::string text = "ERROR! couldn't set the GFX mode we want - " + std::to_string(size[0]) + " x " +
                           std::to_string(size[1]) + " @ 32BPP";
        ErrorRun r = run_until_error_read(server, dir, exe, ini, text);
        EXPECT_TRUE(r.text_seen) << text;
        EXPECT_EQ(r.status, 255) << text;
    }
}
