// The dialog's live preview in a window of its own on a private Xvfb: the
// frames read back from the server against the engine's frames for that
// size, its motion, its silence while hidden, its rebuild after a burst of
// changes, and the line shown for an image that cannot be loaded.
// GDK_SCALE=2 (a second CTest entry) checks the device pixels.
#include <gtest/gtest.h>

#include <allegro.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>

#include "dialog/dialog_preview.h"
#include "gtk_dialog/preview_area.h"
#include "run/plasma_run.h"
#include "run/run_frame.h"
#include "run/run_lifecycle.h"
#include "screen_capture.h"
#include "system/monotonic_clock.h"
#include "temp_dir.h"
#include "xvfb_server.h"

namespace {

// A 4:3 screen: the preview is 320 x 240 logical pixels.
const int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;
const int LOGICAL_WIDTH = 320, LOGICAL_HEIGHT = 240;

XvfbServer* server = nullptr;

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = new XvfbServer(SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_TRUE(server->ok());
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    }
    void TearDown() override
    {
        delete server;
        server = nullptr;
    }
};

::testing::Environment* const display_environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

int scale()
{
    const char* s = getenv("GDK_SCALE");
    return s && atoi(s) > 0 ? atoi(s) : 1;
}

Settings still_settings(int image_source, int palette_source)
{
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    s.ImageSource = image_source;
    s.PaletteSource = palette_source;
    s.GlobalSpeed = s.GlobalPlasmaSpeed = s.GlobalPlasmaColourSpeed = 0;
    s.IntensityRiseTime = 0;
    return s;
}

gboolean keep_waking(gpointer) { return G_SOURCE_CONTINUE; }

// Runs GTK's main loop until `done` or `timeout_ms` went by.
bool pump_until(const std::function<bool()>& done, int timeout_ms)
{
    guint waker = g_timeout_add(5, keep_waking, nullptr);
    int64_t end = monotonic_ns() + (int64_t)timeout_ms * 1000000;
    bool reached = done();
    while (!reached && monotonic_ns() < end) {
        g_main_context_iteration(nullptr, TRUE);
        reached = done();
    }
    g_source_remove(waker);
    return reached;
}

void pump_for(int ms)
{
    pump_until([] { return false; }, ms);
}

// The engine's frame at width x height for `s`, as 0x00RRGGBB.
Capture engine_frame(const Settings& s, int width, int height)
{
    Capture c;
    PlasmaRun* run = create_plasma_run(&s, memory_target());
    if (reshape_run(run, width, height) != Reshaped::Failed) {
        start_frame_clock(&run->clock, RealTimePacing, monotonic_ns());
        run_frame(run, monotonic_ns());
        BITMAP* b = run->display.draw_target;
        c.width = b->w;
        c.height = b->h;
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                c.pixels.push_back(((const uint32_t*)b->line[y])[x] & 0xFFFFFF);
    }
    end_run(run);
    return c;
}

// A top-level window holding only the preview's drawing area.
struct PreviewWindow {
    Settings settings;
    GtkWidget* window;
    GtkWidget* drawing;
    PreviewArea* area;
    DialogPreview* preview;

    explicit PreviewWindow(const Settings& s, const std::function<void()>& before_show = nullptr)
    {
        construct_settings(&settings);
        assign_settings(&settings, &s);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // Over the middle of the screen, which every fitting of the desktop shows.
        gtk_window_move(GTK_WINDOW(window), (SCREEN_WIDTH / scale() - LOGICAL_WIDTH) / 2,
                        (SCREEN_HEIGHT / scale() - LOGICAL_HEIGHT) / 2);
        drawing = gtk_drawing_area_new();
        gtk_container_add(GTK_CONTAINER(window), drawing);
        area = preview_area_new(drawing);
        preview = dialog_preview_start(area, &settings);
        if (before_show)
            before_show();
        gtk_widget_show_all(window);
    }
    ~PreviewWindow()
    {
        dialog_preview_free(preview);
        preview_area_free(area);
        gtk_widget_destroy(window);
        pump_for(50);
    }
    long draws() const { return preview_area_counts(area).draws; }
    bool wait_for_draws(long count, int timeout_ms = 5000)
    {
        return pump_until([&] { return draws() >= count; }, timeout_ms);
    }
    // What the server shows in the drawing area, in device pixels.
    Capture shown()
    {
        gdk_display_sync(gdk_display_get_default());
        Capture all = capture_window(server->display, GDK_WINDOW_XID(gtk_widget_get_window(window)));
        GtkAllocation a;
        gtk_widget_get_allocation(drawing, &a);
        int k = scale();
        if (!all.ok() || (a.x + a.width) * k > all.width || (a.y + a.height) * k > all.height)
            return Capture{};
        return all.crop(a.x * k, a.y * k, a.width * k, a.height * k);
    }
};

struct StillCase {
    const char* name;
    int image_source;
    int palette_source;
    int colour_space;
};

class StillPreview : public ::testing::TestWithParam<StillCase> {};

// Speeds of 0 hold the plasma still: every frame is the engine's first frame
// at the preview's device pixels, exactly, also after a rebuild. The desktop
// is the one captured before the window showed (the root's pattern, not the
// window).
TEST_P(StillPreview, ShowsTheEnginesFrameForItsSize)
{
    const StillCase& c = GetParam();
    if (c.image_source == Desktop) {
        ASSERT_TRUE(paint_root(server->display, [](int x, int y) -> uint32_t {
            return (uint32_t)((x * 7) & 0xFF) << 16 | (uint32_t)((y * 3) & 0xFF) << 8 | (uint32_t)((x + y) & 0xFF);
        }));
    }
    Settings s = still_settings(c.image_source, c.palette_source);
    s.UseColorSpace = c.colour_space;
    int width = LOGICAL_WIDTH * scale(), height = LOGICAL_HEIGHT * scale();
    Capture expected;
    PreviewWindow w(s, [&] { expected = engine_frame(s, width, height); });
    ASSERT_TRUE(expected.ok());
    ASSERT_TRUE(w.wait_for_draws(3));
    Capture shown = w.shown();
    ASSERT_EQ(shown.width, width);
    ASSERT_EQ(shown.height, height);
    EXPECT_EQ(shown.differing_pixels(expected), 0);
    EXPECT_GT(expected.distinct_colours(), 16);
    EXPECT_STREQ(preview_area_text(w.area), "");

    // Built again while the window shows: the same frame, and the desktop
    // still without the window in it.
    long builds = dialog_preview_builds(w.preview);
    dialog_preview_settings_changed(w.preview);
    ASSERT_TRUE(pump_until([&] { return dialog_preview_builds(w.preview) > builds; }, 5000));
    ASSERT_TRUE(w.wait_for_draws(w.draws() + 2));
    EXPECT_EQ(w.shown().differing_pixels(expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, StillPreview,
                         ::testing::Values(StillCase{"FunkyPalette", NoImage, FunkyPalette, ColourSpaceRGB},
                                           StillCase{"SimplePalette", NoImage, SimplePalette, ColourSpaceRGB},
                                           StillCase{"BuiltInImageInHsv", BuiltInImage, SimplePalette, ColourSpaceHSV},
                                           StillCase{"DesktopBeforeTheWindow", Desktop, SimplePalette,
                                                     ColourSpaceRGB}),
                         [](const ::testing::TestParamInfo<StillCase>& info) { return std::string(info.param.name); });

TEST(DialogPreview, MovesByRealTimeAtMostThirtyFramesASecond)
{
    // A frame-rate setting under 30 lowers it too; one over 30 does not raise it.
    const struct {
        int32_t frame_rate;
        long most;
    } cases[] = {{0, PREVIEW_FRAMES_PER_SECOND}, {60, PREVIEW_FRAMES_PER_SECOND}, {20, 20}};
    for (const auto& c : cases) {
        Settings s;
        construct_settings(&s);
        assign_settings(&s, &default_settings);
        s.ImageSource = NoImage;
        s.FrameRate = c.frame_rate;
        PreviewWindow w(s);
        ASSERT_TRUE(w.wait_for_draws(2));
        Capture before = w.shown();
        long draws = w.draws();
        pump_for(1000);
        Capture after = w.shown();
        EXPECT_GT(after.differing_pixels(before), (long)after.pixels.size() / 2) << c.frame_rate;
        // The frame clock ticks at 60 Hz here; a second holds the most
        // frames and perhaps the start of one more.
        EXPECT_LE(w.draws() - draws, c.most + 1) << c.frame_rate;
        EXPECT_GE(w.draws() - draws, c.most / 2) << c.frame_rate;
    }
}

// Hidden, or unmapped by someone else as a window manager iconifies it,
// the preview draws nothing; shown again, it draws again.
TEST(DialogPreview, DrawsNothingWhileHiddenOrIconified)
{
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    PreviewWindow w(s);
    ASSERT_TRUE(w.wait_for_draws(2));

    gtk_widget_hide(w.window);
    pump_for(50);
    long hidden = w.draws();
    pump_for(500);
    EXPECT_EQ(w.draws(), hidden);
    gtk_widget_show(w.window);
    EXPECT_TRUE(w.wait_for_draws(hidden + 2));

    Display* other = XOpenDisplay(server->display.c_str());
    ASSERT_NE(other, nullptr);
    XUnmapWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(w.window)));
    XSync(other, False);
    pump_until([&] { return (gdk_window_get_state(gtk_widget_get_window(w.window)) & GDK_WINDOW_STATE_ICONIFIED) != 0; },
               2000);
    long iconified = w.draws();
    pump_for(500);
    EXPECT_EQ(w.draws(), iconified);
    XMapWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(w.window)));
    XSync(other, False);
    EXPECT_TRUE(w.wait_for_draws(iconified + 2));
    XCloseDisplay(other);
}

// Typing a number changes its field at every keystroke: the run is built
// again once, after the keystrokes stop, with the last value.
TEST(DialogPreview, RebuildsOnceWhenTheChangesStop)
{
    Settings s = still_settings(NoImage, SimplePalette);
    PreviewWindow w(s);
    ASSERT_TRUE(w.wait_for_draws(2));
    long builds = dialog_preview_builds(w.preview);
    EXPECT_EQ(builds, 1);

    const int typed[] = {2, 25, 255, 25, 2, 20, 200};
    for (int value : typed) {
        w.settings.Intensity = (uint8_t)value;
        dialog_preview_settings_changed(w.preview);
        pump_for(PREVIEW_QUIET_MS / 3);
    }
    EXPECT_EQ(dialog_preview_builds(w.preview), builds);
    pump_until([&] { return dialog_preview_builds(w.preview) > builds; }, 2000);
    long draws = w.draws();
    ASSERT_TRUE(w.wait_for_draws(draws + 2));
    pump_for(PREVIEW_QUIET_MS * 2);
    EXPECT_EQ(dialog_preview_builds(w.preview), builds + 1);

    Capture expected = engine_frame(w.settings, LOGICAL_WIDTH * scale(), LOGICAL_HEIGHT * scale());
    EXPECT_EQ(w.shown().differing_pixels(expected), 0);
}

struct BrokenCase {
    const char* name;
    int image_source;
    int palette_source;
    const char* file;  // written with text that is no picture; null: missing
    const char* line;
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

// One short line in the preview, no frames and no error screen; a setting
// that can be drawn brings the frames back.
TEST_P(BrokenFile, ShowsOneLineInsteadOfFrames)
{
    const BrokenCase& c = GetParam();
    TempDir dir;
    std::string path = dir.file(c.file ? c.file : "missing.png");
    if (c.file)
        dir.write(c.file, "not a picture at all\n");
    Settings s = still_settings(c.image_source, c.palette_source);
    snprintf(s.ImageFileName, sizeof s.ImageFileName, "%s", path.c_str());
    snprintf(s.ExternalPaletteFileName, sizeof s.ExternalPaletteFileName, "%s", path.c_str());
    PreviewWindow w(s);
    ASSERT_TRUE(pump_until([&] { return preview_area_counts(w.area).text_paints > 0; }, 5000));
    EXPECT_STREQ(preview_area_text(w.area), c.line);
    long draws = w.draws();
    pump_for(300);
    EXPECT_EQ(w.draws(), draws);
    Capture shown = w.shown();
    ASSERT_EQ(shown.width, LOGICAL_WIDTH * scale());
    long black = shown.count(0x000000);
    EXPECT_GT(black, (long)shown.pixels.size() * 3 / 4);
    EXPECT_LT(black, (long)shown.pixels.size());

    w.settings.ImageSource = NoImage;
    w.settings.PaletteSource = SimplePalette;
    dialog_preview_settings_changed(w.preview);
    EXPECT_TRUE(w.wait_for_draws(draws + 2));
    EXPECT_STREQ(preview_area_text(w.area), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFile,
    ::testing::Values(BrokenCase{"UnreadableImage", ImageFile, SimplePalette, "broken.png", "The image file cannot be read"},
                      BrokenCase{"MissingImage", ImageFile, SimplePalette, nullptr, "The image file does not exist"},
                      BrokenCase{"UnreadablePalette", NoImage, CustomPalette, "broken.pal",
                                 "The palette file cannot be read"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Test and OK's save start the library themselves: paused, the preview
// holds none of it; resumed, it shows the same still frame again.
TEST(DialogPreview, PauseLetsTheLibraryGoAndResumeDrawsAgain)
{
    Settings s = still_settings(NoImage, FunkyPalette);
    PreviewWindow w(s);
    ASSERT_TRUE(w.wait_for_draws(2));
    Capture before = w.shown();

    dialog_preview_pause(w.preview);
    EXPECT_EQ(system_driver, nullptr);
    // What a full-screen run would do meanwhile.
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    allegro_exit();
    pump_for(100);

    dialog_preview_resume(w.preview);
    long draws = w.draws();
    ASSERT_TRUE(w.wait_for_draws(draws + 3));
    EXPECT_EQ(w.shown().differing_pixels(before), 0);
}

}  // namespace
