// Image files of every format the screensaver reads, shown full screen and
// modulated by the plasma; files it cannot show give their error screens.
#include <allegro.h>
#include <gtest/gtest.h>
#include <jpgalleg.h>
#include <loadpng.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image_run.h"

namespace {

const int W = 160, H = 120;  // fixture size; the screen is 320 x 240

uint32_t truecolour_pattern(int x, int y)
{
    return ((uint32_t)(x * 255 / (W - 1)) << 16) | ((uint32_t)(y * 255 / (H - 1)) << 8) |
           (uint32_t)(64 + ((3 * x + y) & 127));
}

void pattern_palette(PALETTE pal)
{
    for (int i = 0; i < 256; i++) {
        pal[i].r = i >> 2;
        pal[i].g = (i * 5) & 63;
        pal[i].b = 40 + (i & 15);
    }
}

int palette_index(int x, int y)
{
    return (x + 2 * y) & 255;
}

class Fixtures : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        ASSERT_EQ(jpgalleg_init(), 0);
        register_png_file_type();
    }
};
::testing::Environment* const fixtures = ::testing::AddGlobalTestEnvironment(new Fixtures);

BITMAP* truecolour_bitmap(int depth)
{
    BITMAP* b = create_bitmap_ex(depth, W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            uint32_t c = truecolour_pattern(x, y);
            putpixel(b, x, y, makeacol_depth(depth, c >> 16, (c >> 8) & 255, c & 255, 255));
        }
    return b;
}

BITMAP* palette_bitmap()
{
    BITMAP* b = create_bitmap_ex(8, W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            putpixel(b, x, y, palette_index(x, y));
    return b;
}

void put_be(std::string* s, unsigned v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--)
        s->push_back((char)((v >> (8 * i)) & 255));
}

// Allegro has no LBM writer: an uncompressed 8-plane ILBM by hand.
void write_lbm(const std::string& path, BITMAP* b, const PALETTE pal)
{
    std::string bmhd, cmap, body;
    put_be(&bmhd, b->w, 2);
    put_be(&bmhd, b->h, 2);
    put_be(&bmhd, 0, 4);        // x, y
    bmhd += (char)8;            // planes
    bmhd += std::string(3, 0);  // masking, compression, pad
    put_be(&bmhd, 0, 2);        // transparent colour
    bmhd += (char)1;            // aspect
    bmhd += (char)1;
    put_be(&bmhd, b->w, 2);
    put_be(&bmhd, b->h, 2);
    for (int i = 0; i < 256; i++) {
        cmap += (char)(pal[i].r << 2);
        cmap += (char)(pal[i].g << 2);
        cmap += (char)(pal[i].b << 2);
    }
    int row_bytes = (b->w + 15) / 16 * 2;
    for (int y = 0; y < b->h; y++)
        for (int plane = 0; plane < 8; plane++) {
            std::string row(row_bytes, 0);
            for (int x = 0; x < b->w; x++)
                if ((getpixel(b, x, y) >> plane) & 1)
                    row[x / 8] |= (char)(0x80 >> (x % 8));
            body += row;
        }
    std::string form = "ILBM";
    for (auto chunk : {std::make_pair("BMHD", &bmhd), std::make_pair("CMAP", &cmap), std::make_pair("BODY", &body)}) {
        form += chunk.first;
        put_be(&form, chunk.second->size(), 4);
        form += *chunk.second;
        if (chunk.second->size() & 1)
            form += '\0';
    }
    std::string file = "FORM";
    put_be(&file, form.size(), 4);
    file += form;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
}

enum class Kind { Truecolour24, Truecolour32, Palette8 };

// Writes the fixture and returns the colours it should show (read back with
// the library's own reader, so that lossy JPEG compares exactly too).
ExpectedImage make_fixture(const std::string& path, Kind kind)
{
    PALETTE pal;
    pattern_palette(pal);
    BITMAP* b = kind == Kind::Palette8 ? palette_bitmap() : truecolour_bitmap(kind == Kind::Truecolour32 ? 32 : 24);
    std::string ext = std::filesystem::path(path).extension().string();
    int saved = 0;
    if (ext == ".lbm")
        write_lbm(path, b, pal);
    else if (ext == ".jpg")
        saved = save_jpg_ex(path.c_str(), b, pal, 95, JPG_SAMPLING_444, nullptr);
    else
        saved = save_bitmap(path.c_str(), b, pal);
    destroy_bitmap(b);
    EXPECT_EQ(saved, 0) << path;

    set_color_conversion(COLORCONV_NONE);
    PALETTE loaded_pal;
    BITMAP* loaded = load_bitmap(path.c_str(), loaded_pal);
    EXPECT_NE(loaded, nullptr) << path;
    ExpectedImage e;
    e.x = (320 - W) / 2;
    e.y = (240 - H) / 2;
    e.width = W;
    e.height = H;
    if (!loaded)
        return e;
    int depth = bitmap_color_depth(loaded);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int p = getpixel(loaded, x, y);
            uint32_t c;
            if (depth == 8)  // the conversion widens 6-bit palette values by 4
                c = (uint32_t)(loaded_pal[p].r * 4) << 16 | (uint32_t)(loaded_pal[p].g * 4) << 8 | loaded_pal[p].b * 4;
            else
                c = (uint32_t)getr_depth(depth, p) << 16 | (uint32_t)getg_depth(depth, p) << 8 | getb_depth(depth, p);
            e.pixels.push_back(c);
        }
    destroy_bitmap(loaded);
    return e;
}

struct FormatCase {
    const char* name;
    const char* file;
    Kind kind;
    const char* more_settings;
    bool modulated;  // blue modulated; otherwise no channel is
    int tolerance;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageFileFormats : public ::testing::TestWithParam<FormatCase> {};

// In an 8 bpp mode each pixel goes through the library's colour map, which
// never picks entry 0: the colour of entry 0 shows as its nearest other entry.
void expect_through_colour_map(ExpectedImage* e)
{
    PALETTE pal;
    pattern_palette(pal);
    RGB_MAP map;
    create_rgb_table(&map, pal, nullptr);
    for (uint32_t& c : e->pixels) {
        int index = map.data[(c >> 16 & 255) >> 3][(c >> 8 & 255) >> 3][(c & 255) >> 3];
        c = (uint32_t)(pal[index].r * 4) << 16 | (uint32_t)(pal[index].g * 4) << 8 | pal[index].b * 4;
    }
}

TEST_P(ImageFileFormats, ShownFullScreen)
{
    const FormatCase& c = GetParam();
    ImageRun run;
    ASSERT_TRUE(run.server.ok());
    std::string path = run.dir.file(c.file);
    ExpectedImage expected = make_fixture(path, c.kind);
    ASSERT_EQ(expected.pixels.size(), (size_t)W * H);
    if (std::string(c.name) == "Pcx8InPaletteMode")
        expect_through_colour_map(&expected);
    run.write_settings("ImageSource = 5\nImageFileName = " + path,
                       std::string(c.modulated ? "" : "ColorSpaceFlags_RGB = 0 0 0\n") + c.more_settings);
    run.start();

    bool shown = run.wait_for_screen(
        [&](const Capture& s) {
            return c.modulated ? shows_modulated(s, expected, c.tolerance) : shows_exactly(s, expected, c.tolerance);
        },
        20.0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(run.end_with_input(), 0);
}

const FormatCase FORMATS[] = {
    {"Bmp24", "pic.bmp", Kind::Truecolour24, "", true, 0},
    {"Pcx24", "pic.pcx", Kind::Truecolour24, "", true, 0},
    {"Tga24", "pic.tga", Kind::Truecolour24, "", true, 0},
    {"Png32", "pic.png", Kind::Truecolour32, "", true, 0},
    {"Jpg24", "pic.jpg", Kind::Truecolour24, "", true, 0},
    {"UpperCaseJpg", "PHOTO.JPG", Kind::Truecolour24, "", true, 0},
    // 8-bit files in a true-colour mode ...
    {"Lbm8", "pic.lbm", Kind::Palette8, "[RENDERINGSETTINGS]\nDisable8BPP = 1", true, 0},
    // ... and in an 8 bpp mode, through the image's palette (6-bit values on the screen).
    {"Pcx8InPaletteMode", "pal.pcx", Kind::Palette8, "", false, 3},
};

INSTANTIATE_TEST_SUITE_P(Formats, ImageFileFormats, ::testing::ValuesIn(FORMATS),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(ImageFileErrors, ErrorScreensNameTheFile)
{
    // A run-length TGA whose one run covers 128 pixels of a 4 x 1 image.
    const std::string overrun_tga = std::string("\0\0\x0a", 3) + std::string(9, '\0') +
                                    std::string("\x04\0\x01\0\x18\0", 6) + std::string("\xff\x10\x20\x30", 4);
    const struct {
        const char* file;
        bool create;
        const char* message;
    } cases[] = {
        {"photo.jpeg", true, "ERROR: %s: Couldn't read the file!"},
        {"overrun.tga", true, "ERROR: %s: Couldn't read the file!"},
        {"gone.png", false, "ERROR: %s: This file does not exist!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRun run(640, 480);
        ASSERT_TRUE(run.server.ok());
        std::string path = run.dir.file(c.file);
        if (c.create && std::string(c.file) == "overrun.tga") {
            run.dir.write(c.file, overrun_tga);
        } else if (c.create) {
            make_fixture(run.dir.file("photo.jpg"), Kind::Truecolour24);
            std::filesystem::copy_file(run.dir.file("photo.jpg"), path);
        }
        run.write_settings("ImageSource = 5\nImageFileName = " + path);
        run.start();

        char message[512];
        snprintf(message, sizeof message, c.message, path.c_str());
        int len = std::min((int)strlen(message), 80);  // the error screen is 640 pixels wide
        bool shown = run.wait_for_screen(
            [&](const Capture& s) {
                int right = error_text_right_edge(s);
                return right > 8 * (len - 1) && right <= 8 * len;
            },
            20.0);
        EXPECT_TRUE(shown);
        EXPECT_EQ(run.end_with_input(), 255);
    }
}

}  // namespace

namespace {

TEST(DesktopWallpaperFile, WallpaperNamedByFehIsShown)
{
    ImageRun run;
    ASSERT_TRUE(run.server.ok());
    std::string path = run.dir.file("my wall.bmp");
    ExpectedImage expected = make_fixture(path, Kind::Truecolour24);
    ASSERT_EQ(expected.pixels.size(), (size_t)W * H);
    run.dir.write(".fehbg", "#!/bin/sh\nfeh --no-fehbg --bg-scale '" + path + "' \n");
    run.write_settings("ImageSource = 4");
    run.start();
    EXPECT_TRUE(run.wait_for_screen([&](const Capture& s) { return shows_modulated(s, expected); }, 20.0));
    EXPECT_EQ(run.end_with_input(), 0);
}

// A round trip through the server: what another client sent before it
// (xdotool's key) has been handed out by the time it returns.
void sync_with_server(const std::string& display)
{
    if (Display* d = XOpenDisplay(display.c_str())) {
        XSync(d, False);
        XCloseDisplay(d);
    }
}

// A small rectangle of the screen, read without fetching the whole of it.
uint32_t screen_pixel(const std::string& display, int x, int y)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return 0xFFFFFFFF;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    uint32_t p = img ? (uint32_t)(XGetPixel(img, 0, 0) & 0xFFFFFF) : 0xFFFFFFFF;
    if (img)
        XDestroyImage(img);
    XCloseDisplay(d);
    return p;
}

// A small image zoomed to a large screen makes a long conversion; the fitted
// image stands on the screen while it runs. A key pressed as soon as it shows
// must end the run without a single frame drawn. The conversion takes a few
// tens of milliseconds, less than a key takes to arrive, so the run is held
// (SIGSTOP) from the moment the image shows until the key is queued for it:
// it then meets the key in the conversion's next check.
TEST(LargeImageConversion, KeyDuringConversionEndsBeforeTheFirstFrame)
{
    const int SW = 4096, SH = 3072;
    const uint32_t COLOUR = 0x6496C8;
    ImageRun run(SW, SH);
    ASSERT_TRUE(run.server.ok());
    BITMAP* b = create_bitmap_ex(24, 256, 192);
    clear_to_color(b, makecol24(COLOUR >> 16, (COLOUR >> 8) & 255, COLOUR & 255));
    PALETTE pal;
    std::string path = run.dir.file("solid.bmp");
    ASSERT_EQ(save_bitmap(path.c_str(), b, pal), 0);
    destroy_bitmap(b);
    run.write_settings("ImageSource = 5\nImageFileName = " + path,
                       "[RENDERINGSETTINGS]\nImageResSource = 2\nImageCustomWidth = " + std::to_string(SW) +
                           "\nImageCustomHeight = " + std::to_string(SH) + "\nImageCustomBPP = 32");
    run.start();

    bool shown = false, modulated = false;
    double deadline = now_seconds() + 60.0, key_at = 0;
    while (now_seconds() < deadline && run.process.running()) {
        uint32_t p = screen_pixel(run.server.display, SW / 2 + 1, SH / 2 + 1);
        uint32_t q = screen_pixel(run.server.display, SW / 4 + 1, SH / 4 + 1);
        // Blue is the modulated channel: red and green stay, blue moves.
        for (uint32_t c : {p, q})
            modulated = modulated || ((c & 0xFFFF00) == (COLOUR & 0xFFFF00) && c != COLOUR);
        if (!shown && p == COLOUR && q == COLOUR) {
            shown = true;
            ASSERT_EQ(kill(run.process.pid, SIGSTOP), 0);
            key_at = now_seconds();
            run_command({"xdotool", "key", "space"}, run.server.display);
            sync_with_server(run.server.display);
            ASSERT_EQ(kill(run.process.pid, SIGCONT), 0);
        }
    }
    ASSERT_TRUE(shown) << "the fitted image never showed";
    ASSERT_TRUE(run.process.wait_for_exit(30.0));
    EXPECT_EQ(run.process.status, 0);
    EXPECT_FALSE(modulated);
    printf("run ended %.3f s after the key\n", now_seconds() - key_at);
}

}  // namespace
