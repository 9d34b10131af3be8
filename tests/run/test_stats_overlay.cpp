// The statistics overlay, drawn for the preview into a memory bitmap and
// compared pixel for pixel with the expected lines drawn by hand.
#include <gtest/gtest.h>

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "run/plasma_run.h"
#include "run/stats_overlay.h"

namespace {

// Draws the overlay and a hand-made list of text lines on two equal grey bitmaps and counts the
// pixels that differ. SetUp makes a run with fixed values for what the overlay prints; a test
// changes some of them, adapts the expected lines and hands these to expect_overlay. Tests that
// loop over cases call SetUp and TearDown themselves, so that each case starts from the same
// values, and both must therefore bear being called repeatedly. The driver id text is checked
// apart from this, without a run.
struct Line {
    int x, y;
    std::string text;
    int r, g, b;             // colour
    bool black_background;  // else transparent
};

// The size is also spelt out in the expected line "Size: 640 x 200", so the two must change
// together.
const int W = 640, H = 200;

class StatsOverlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void SetUp() override
    {
        // Null at the first call. In the looping tests SetUp runs again for each case, and the run
        // of the case before would leak without this.
        free_plasma_run(run);
        run = create_plasma_run(&default_settings, memory_target());
        Settings& settings = run->settings;
        strcpy(settings.settingsname, "Test settings");
        settings.ImageSource = NoImage;
        settings.PaletteSource = SimplePalette;
        settings.IntensityRiseTime = 0.0f;
        run->display.effective_rendering_type = DoubleBuffered;
        run->display.refresh_rate = 60;
        run->display.refresh_rate_guessed = true;
        run->colours.clut_active = false;
        run->fps_count = 57;
        run->control.frame_ticks = 2;
        run->plasma.current_intensity = 0x60;
        // This is Allegro's own global and not part of the run, so a new run does not reset it.
        // The vsync test leaves it TRUE, which would change the expected line in whatever test
        // came next.
        _wait_for_vsync = FALSE;
    }
    // GoogleTest destroys the fixture after TearDown, so the draw target is already gone and null
    // when the run is freed.
    ~StatsOverlay() override { free_plasma_run(run); }
    void TearDown() override
    {
        if (run->display.draw_target)
            destroy_bitmap(run->display.draw_target);
        // After a looping test has called TearDown for its last case, GoogleTest calls it once
        // more; the null keeps the bitmap from being destroyed twice.
        run->display.draw_target = nullptr;
    }

    PlasmaRun* run = nullptr;

    // Draws the overlay on a grey bitmap of `depth` and the expected lines on
    // another; they must be the same pixel for pixel.
    void expect_overlay(int depth, const std::vector<Line>& lines, const char* what)
    {
        BITMAP* expected = create_bitmap_ex(depth, W, H);
        run->display.draw_target = create_bitmap_ex(depth, W, H);
        // Grey, because on a black ground a text with a black background would look the same as
        // one with a transparent background, and a mix-up would go unseen.
        int grey = makecol_depth(depth, 48, 48, 48);
        clear_to_color(expected, grey);
        clear_to_color(run->display.draw_target, grey);

        for (const Line& l : lines)
            textout_ex(expected, font, l.text.c_str(), l.x, l.y, makecol_depth(depth, l.r, l.g, l.b),
                       l.black_background ? makecol_depth(depth, 0, 0, 0) : -1);
        draw_stats_overlay(run);

        int differing = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (getpixel(expected, x, y) != getpixel(run->display.draw_target, x, y)) {
                    // The scan goes row by row from the top, so the position kept is the topmost
                    // differing pixel; the count goes on for the rest.
                    if (!differing++)
                        first_x = x, first_y = y;
                }
        EXPECT_EQ(differing, 0) << what << ": first difference at " << first_x << ", " << first_y;
        destroy_bitmap(expected);
    }

    // The lines every overlay has, for the preview of a raw plasma.
    std::vector<Line> common_lines(int depth, const char* colouring, const char* last)
    {
        // The order matters: the vsync test replaces entries by index, 6 for the refresh rate, 9
        // for the rendering type and 10 for the vsync line. The rate is reddish here because SetUp
        // marks it as guessed. The frame count 57 is padded to four characters, and the tick count
        // has a space behind it, both on black.
        return {
            {16, 16, "FPS:", 255, 255, 255, false},
            {56, 16, "  57", 255, 255, 255, true},
            {148, 16, "TT:", 255, 255, 255, false},
            {180, 16, "2 ", 255, 255, 255, true},
            {16, 32, "INI settings name: Test settings", 255, 255, 255, false},
            {16, 40, "GFX card: [none]", 255, 255, 255, false},
            {16, 48, "60 Hz", 255, 128, 128, false},
            {16, 56, "Size: 640 x 200", 255, 255, 255, false},
            {16, 64, "BPP: " + std::to_string(depth), 255, 255, 255, false},
            {16, 72, "Double-Buffered", 255, 255, 255, false},
            {16, 80, "Wait for vsync: N/A (OFF)", 255, 255, 255, false},
            {16, 88, colouring, 255, 255, 255, false},
            {16, 96, last, 255, 255, 255, false},
        };
    }
};

TEST_F(StatsOverlay, PreviewOfTheRawPlasmaInEachDepth)
{
    for (int depth : {8, 15, 16, 24, 32}) {
        // SetUp turns clut_active off, yet at 8 bits the overlay must still name the hardware
        // table.
        const char* colouring = depth == 8 ? "Hardware CLUT" : "Displaying raw plasma";
        expect_overlay(depth, common_lines(depth, colouring, "Intensity: 0x60"), "raw plasma");
    }
}

TEST_F(StatsOverlay, ColouringAndIntensityLines)
{
    struct Case {
        const char* what;
        // A lambda that captures nothing converts to this plain function pointer, so each row can
        // carry its own change to the run.
        void (*configure)(PlasmaRun* run);
        const char* colouring;
        const char* last;
    } cases[] = {
        {"table in true colour", [](PlasmaRun* r) { r->colours.clut_active = true; }, "Software CLUT",
         "Intensity: 0x60"},
        {"funky palette", [](PlasmaRun* r) { r->settings.PaletteSource = FunkyPalette; }, "Displaying raw plasma",
         "Funky Palette effect or custom palette"},
        {"wrap", [](PlasmaRun* r) { r->settings.FullIntensityWrap = -1; }, "Displaying raw plasma",
         "Full intensity plasma wrap"},
        {"rise", [](PlasmaRun* r) { r->settings.IntensityRiseTime = 2.0f; }, "Displaying raw plasma",
         "Intensity: 0x60 ( -> 0x60 )"},
        {"small values padded with a space",
         [](PlasmaRun* r) {
             // The plasma's current intensity stands before the arrow and the setting's in the
             // brackets. Both are below 16 here, so each has a single hexadecimal digit: 6 prints
             // as "0x 6" and 12 as "0x C".
             r->plasma.current_intensity = 0x6;
             r->settings.Intensity = 0x0C;
             r->settings.IntensityRiseTime = 1.0f;
         },
         "Displaying raw plasma", "Intensity: 0x 6 ( -> 0x C )"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.configure(run);
        expect_overlay(32, common_lines(32, c.colouring, c.last), c.what);
        TearDown();
    }
}

TEST_F(StatsOverlay, ImageColourSpaceLabelAndFlags)
{
    struct Case {
        int space;
        const char* label;
        const char* flags;  // null: none drawn
    } cases[] = {{1, "RGB:", "1 0 -1"}, {2, "HSV:", "-1 0 0"}, {3, "HLS:", "0 1 -1"}, {7, "???:", nullptr}};
    for (const Case& c : cases) {
        SetUp();
        Settings& settings = run->settings;
        settings.ImageSource = Desktop;
        settings.UseColorSpace = c.space;
        // Three different patterns, so flags taken from the wrong colour space would show up as
        // differing pixels.
        const int32_t rgb[3] = {1, 0, -1}, hsv[3] = {-1, 0, 0}, hls[3] = {0, 1, -1};
        memcpy(settings.ColorSpaceFlags_RGB, rgb, sizeof rgb);
        memcpy(settings.ColorSpaceFlags_HSV, hsv, sizeof hsv);
        memcpy(settings.ColorSpaceFlags_HLS, hls, sizeof hls);
        std::vector<Line> lines = common_lines(32, c.label, "Intensity: 0x60");
        // For the unknown space 7 no flags line is expected, so anything the overlay drew beside
        // the label would count as a difference.
        if (c.flags)
            lines.push_back({56, 88, c.flags, 255, 255, 255, false});
        expect_overlay(32, lines, c.label);
        TearDown();
    }
}

TEST_F(StatsOverlay, RenderingTypeNamesAndVsync)
{
    struct Case {
        int type;
        const char* name;
    } cases[] = {{1, "Straight to screen"}, {2, "Double-Buffered"}, {3, "Page-flipped"}, {4, "Triple-Buffered"},
                 {0, "Unknown rendering type"}};
    for (const Case& c : cases) {
        SetUp();
        run->display.effective_rendering_type = c.type;
        run->display.refresh_rate = 75;
        run->display.refresh_rate_guessed = false;
        _wait_for_vsync = TRUE;
        std::vector<Line> lines = common_lines(32, "Displaying raw plasma", "Intensity: 0x60");
        // A rate that is not guessed is drawn in white instead of the reddish colour.
        lines[6] = {16, 48, "75 Hz", 255, 255, 255, false};
        lines[9].text = c.name;
        lines[10].text = "Wait for vsync: N/A (ON)";
        expect_overlay(32, lines, c.name);
        TearDown();
    }
}

TEST(DriverIdText, FourCharactersOrAuto)
{
    // Four characters and the terminating zero.
    char buffer[5];
    EXPECT_STREQ(driver_id_to_text(buffer, AL_ID('D', 'X', 'A', 'C')), "DXAC");
    EXPECT_STREQ(driver_id_to_text(buffer, AL_ID('X', 'W', 'F', 'S')), "XWFS");
    // AL_ID puts the first character in the top byte. That byte is zero here, which must be enough
    // for "auto" although the other three are not.
    EXPECT_STREQ(driver_id_to_text(buffer, 0x00414243), "auto");
}

}  // namespace
