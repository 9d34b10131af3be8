// Reading the wallpaper's name and the background colour out of the texts
// the desktops store them in.
#include <gtest/gtest.h>

#include "desktop/wallpaper.h"

namespace {

// An empty path is the one sign of failure: another host, another scheme, a relative name, and an
// escape that is cut short, not hexadecimal or a zero byte all give it. Escapes decode to raw
// bytes, with hex digits in either case: %C3%A9 becomes the bytes C3 A9 and %2b a plus.
TEST(WallpaperUri, LocalFilesBecomePaths)
{
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"file:///home/u/My%20Pictures/sea.jpg", "/home/u/My Pictures/sea.jpg"},
        {"file://localhost/srv/wall.png", "/srv/wall.png"},
        {"file:///home/u/%C3%A9t%C3%A9%2b.png", "/home/u/\xC3\xA9t\xC3\xA9+.png"},
        {"/usr/share/backgrounds/mate/plain.png", "/usr/share/backgrounds/mate/plain.png"},
        {"file://otherhost/srv/wall.png", ""},
        {"https://example.org/wall.jpg", ""},
        {"file:///bad%zzescape.png", ""},
        {"file:///cut%2", ""},
        {"file:///nul%00.png", ""},
        {"wall.png", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_from_wallpaper_uri(c.uri), c.path) << c.uri;
}

// The value 'black' of an option must not be taken for the image, nor a commented-out command for
// a real one. Shell quoting is undone: in the third row '\'' closes the quote, adds an apostrophe
// and reopens it, giving it's.png.
TEST(WallpaperFehbg, FirstImageOfTheFehCommand)
{
    const struct {
        const char* script;
        const char* path;
    } cases[] = {
        {"#!/bin/sh\nfeh --no-fehbg --bg-scale '/home/u/pics/sea.jpg' \n", "/home/u/pics/sea.jpg"},
        {"#!/bin/sh\nfeh --no-fehbg --bg-center --image-bg 'black' '/home/u/a b.png' \n", "/home/u/a b.png"},
        {"feh --bg-fill '/home/u/it'\\''s.png' '/home/u/second.png'\n", "/home/u/it's.png"},
        {"/usr/bin/feh --bg-max \"/home/u/quoted \\\"x\\\".jpg\"\n", "/home/u/quoted \"x\".jpg"},
        {"#!/bin/sh\n# feh --bg-scale '/commented.png'\n", ""},
        {"#!/bin/sh\nxsetroot -solid grey\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wallpaper_from_fehbg(c.script), c.path) << c.script;
}

// Three, six or twelve digits are accepted. A single digit is doubled, F to 255, and four digits
// come down to one byte, 1111 to 0x11; five digits or a stray g fail.
TEST(DesktopColour, HexFormsOfTheSettings)
{
    const struct {
        const char* text;
        bool ok;
        unsigned char r, g, b;
    } cases[] = {
        {"#023c88", true, 0x02, 0x3c, 0x88},
        {"#FFF", true, 255, 255, 255},
        {"#00001111ffff", true, 0x00, 0x11, 0xff},
        {"red", false, 0, 0, 0},
        {"#12345", false, 0, 0, 0},
        {"#12345g", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        unsigned char r = 0, g = 0, b = 0;
        EXPECT_EQ(parse_desktop_colour(c.text, &r, &g, &b), c.ok) << c.text;
        // After a failure only the return value is checked; what the channels then hold is left
        // open.
        if (c.ok) {
            EXPECT_EQ(r, c.r) << c.text;
            EXPECT_EQ(g, c.g) << c.text;
            EXPECT_EQ(b, c.b) << c.text;
        }
    }
}

}  // namespace
