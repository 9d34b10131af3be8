// The image sources that are not files: the desktop as captured, the built-in
// colour wheel, and the sources that give no image at all.
#include <gtest/gtest.h>

#include <cstdio>

#include "image_run.h"

namespace {

uint32_t desktop_pattern(int x, int y)
{
    return ((uint32_t)(x * 255 / 319) << 16) | ((uint32_t)(y * 255 / 239) << 8) | (uint32_t)(64 + ((x ^ y) & 127));
}

// Drawn by the run: the mode set first maps the library's window blank
// (black) over the whole screen, and that is no desktop either.
bool drawn(const Capture& c)
{
    return c.distinct_colours(64) >= 64;
}

TEST(DesktopSource, CapturedDesktopIsModulated)
{
    ImageRun run;
    ASSERT_TRUE(run.server.ok());
    ASSERT_TRUE(paint_root(run.server.display, desktop_pattern));
    Capture desktop = run.screen();
    ASSERT_TRUE(desktop.ok());
    ExpectedImage expected;
    expected.width = desktop.width;
    expected.height = desktop.height;
    expected.pixels = desktop.pixels;

    run.write_settings("ImageSource = 3");
    run.start();
    EXPECT_TRUE(run.wait_for_screen([&](const Capture& s) { return shows_modulated(s, expected); }, 20.0));
    EXPECT_EQ(run.end_with_input(), 0);
}

// The screen's picture as a 24-bit BMP file (rows bottom-up, blue first).
void write_bmp24(const std::string& path, const Capture& c)
{
    const int row = (c.width * 3 + 3) & ~3;
    const uint32_t data = 54, size = data + (uint32_t)(row * c.height);
    std::string b = "BM";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) b += (char)(v >> (8 * i) & 255); };
    auto u16 = [&](uint16_t v) { b += (char)(v & 255); b += (char)(v >> 8); };
    u32(size), u32(0), u32(data), u32(40), u32((uint32_t)c.width), u32((uint32_t)c.height), u16(1), u16(24);
    u32(0), u32(size - data), u32(2835), u32(2835), u32(0), u32(0);
    for (int y = c.height - 1; y >= 0; y--) {
        for (int x = 0; x < c.width; x++) {
            const uint32_t p = c.at(x, y);
            b += (char)(p & 255), b += (char)(p >> 8 & 255), b += (char)(p >> 16 & 255);
        }
        b.append((size_t)(row - c.width * 3), '\0');
    }
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// The desktop read at the screen's size is converted beside the mode set;
// the same picture from a file takes the ordinary way. With still settings
// in HLS (the default), both draw the very same frame.
TEST(DesktopSource, DrawsTheFrameOfTheSamePictureFromAFile)
{
    ImageRun run;
    ASSERT_TRUE(run.server.ok());
    ASSERT_TRUE(paint_root(run.server.display, desktop_pattern));
    Capture desktop = run.screen();
    ASSERT_TRUE(desktop.ok());
    write_bmp24(run.dir.file("desktop.bmp"), desktop);
    const std::string still =
        "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[GLOBALSETTINGS]\nGlobalSpeed = 0\n"
        "[PLASMASETTINGS]\nGlobalPlasmaSpeed = 0\nPlasmaRollSpeed = 0\n"
        "[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 0\n[IMAGESETTINGS]\n";
    const std::string sources[2] = {"ImageSource = 3\n", "ImageSource = 5\nImageFileName = " + run.dir.file("desktop.bmp") + "\n"};
    Capture frames[2];
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(sources[i]);
        run.dir.write("lumivort.ini", still + sources[i]);
        run.start();
        // Drawn, and the same a while later: the intensity has finished rising.
        Capture previous;
        ASSERT_TRUE(run.wait_for_screen(
            [&](const Capture& s) {
                const bool settled =
                    s.differing_pixels(desktop) > 0 && drawn(s) && previous.ok() && s.differing_pixels(previous) == 0;
                previous = s;
                return settled;
            },
            20.0, &frames[i]));
        EXPECT_EQ(run.end_with_input(), 0);
    }
    EXPECT_EQ(frames[0].differing_pixels(frames[1]), 0);
    EXPECT_GT(frames[0].differing_pixels(desktop), 320 * 240 / 2);
}

// A square plasma leaves the screen's sides black, though the desktop was
// shown there while it was prepared; one as large as the screen covers them.
TEST(DesktopSource, WhatThePlasmaLeavesIsBlackAndItCoversTheRest)
{
    for (bool square : {true, false}) {
        SCOPED_TRACE(square ? "confined to a square" : "the whole screen");
        ImageRun run;
        ASSERT_TRUE(run.server.ok());
        ASSERT_TRUE(paint_root(run.server.display, desktop_pattern));
        Capture desktop = run.screen();
        ASSERT_TRUE(desktop.ok());
        run.dir.write("lumivort.ini", std::string("[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[IMAGESETTINGS]\n"
                                                  "ImageSource = 3\n[RENDERINGSETTINGS]\nConfineEverythingToSquare = ") +
                                          (square ? "1\n" : "0\n"));
        run.start();
        // The plasma in the 240 x 240 square at x = 40: its middle drawn,
        // and no longer the desktop.
        Capture shown;
        ASSERT_TRUE(run.wait_for_screen(
            [&](const Capture& s) {
                const Capture middle = s.crop(40, 0, 240, 240);
                return drawn(middle) && middle.differing_pixels(desktop.crop(40, 0, 240, 240)) > 240 * 240 / 2;
            },
            20.0, &shown));
        const long sides = shown.crop(0, 0, 40, 240).count(0x000000) + shown.crop(280, 0, 40, 240).count(0x000000);
        if (square) {
            EXPECT_EQ(sides, 2 * 40 * 240);
        } else {
            EXPECT_LT(sides, 2 * 40 * 240 / 2);
        }
        EXPECT_EQ(run.end_with_input(), 0);
    }
}

TEST(BuiltInImage, ColourWheelIsShown)
{
    // Unmodulated: red at the centre, the hue turning around it; in 8 bpp
    // through a 3-3-2 palette, so only roughly.
    const struct {
        const char* name;
        const char* rendering;
        int tolerance;
        int colours;
    } cases[] = {
        {"32 bpp", "", 0, 2000},
        {"8 bpp", "[RENDERINGSETTINGS]\nImageResSource = 2\nImageCustomWidth = 320\nImageCustomHeight = 240\n"
                  "ImageCustomBPP = 8\n",
         40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRun run;
        ASSERT_TRUE(run.server.ok());
        run.write_settings("ImageSource = 2", std::string("ColorSpaceFlags_RGB = 0 0 0\n") + c.rendering);
        run.start();
        EXPECT_TRUE(run.wait_for_screen(
            [&](const Capture& s) {
                uint32_t centre = s.at(160, 120), right = s.at(200, 120), below = s.at(160, 160), left = s.at(120, 120);
                return (int)(centre >> 16 & 255) >= 255 - c.tolerance && (int)(centre >> 8 & 255) <= c.tolerance &&
                       (int)(centre & 255) <= c.tolerance && (right >> 16 & 255) > (right & 255) &&
                       (below >> 8 & 255) > (below & 255) && (left & 255) > (left >> 16 & 255) &&
                       s.distinct_colours(c.colours) >= c.colours;
            },
            20.0));
        EXPECT_EQ(run.end_with_input(), 0);
    }
}

// No wallpaper set, or a source the program does not know: the set-up fails
// without a message (the unknown source shows its wait text first).
TEST(SetUpFailure, EndsQuietlyWithStatus255)
{
    for (const char* source : {"ImageSource = 4", "ImageSource = 9"}) {
        SCOPED_TRACE(source);
        ImageRun run;
        ASSERT_TRUE(run.server.ok());
        run.write_settings(source);
        run.start();
        bool message_seen = false;
        double deadline = now_seconds() + 15.0;
        while (run.process.running() && now_seconds() < deadline) {
            Capture s = run.screen();
            message_seen = message_seen || (s.ok() && error_text_right_edge(s) > 0);
            sleep_seconds(0.05);
        }
        ASSERT_TRUE(run.process.wait_for_exit(0.5));
        EXPECT_EQ(run.process.status, 255);
        EXPECT_FALSE(message_seen);
    }
}

}  // namespace
