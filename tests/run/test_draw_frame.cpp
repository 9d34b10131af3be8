// One frame into an 8 bpp memory bitmap, as the preview draws it: which
// palette is rebuilt, whether the field carries the intensity, and the
// palette sent at the end.
#include "../plasma/render_fixture.h"
#include "display/display_state.h"
#include "plasma/plasma_motion.h"
#include "plasma/wave_tables.h"
#include "run/frame.h"

namespace {

class DrawFrame : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        settings.ImageSource = NoImage;
        settings.Intensity = 0;  // a folded field is then 127 throughout
        settings.IntensityRiseTime = 0.0f;
        settings.DisplayStats = 0;
    }
    void TearDown() override
    {
        free_wave_tables(&plasma);
        init_colour_space_image(&run->image_record);  // the fixture's image, not the run's
        free_plasma_run(run);
        RenderTest::TearDown();
    }

    // The run that draws the frame; its records stand in for the fixture's.
    PlasmaRun* run = create_plasma_run(&default_settings, memory_target());
    Settings& settings = run->settings;
    PlasmaState& plasma = run->plasma;
    ColourTable& colours = run->colours;
    DisplayState& display = run->display;
};

TEST_F(DrawFrame, PaletteAndIntensityByConfiguration)
{
    struct Case {
        const char* name;
        int palette_source, full_wrap;
        bool clut;
        bool simple_built, funky_built, field_folded;
    };
    const Case cases[] = {
        {"simple through the table", SimplePalette, 0, true, true, false, false},
        {"simple, wrap", SimplePalette, -1, true, false, false, false},
        {"funky", FunkyPalette, 0, true, false, true, false},
        {"custom", CustomPalette, 0, true, false, false, false},
        {"grey without a table", SimplePalette, 0, false, false, false, true},
        {"grey, wrap", SimplePalette, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.PaletteSource = c.palette_source;
        settings.FullIntensityWrap = c.full_wrap;
        settings.PlasmaColourSpaceStimulationWave[0].Amplitude = 1.0f;
        settings.FunkyPaletteEffectColourSpace = 1;
        colours.clut_active = c.clut;
        ASSERT_TRUE(build_wave_tables(&plasma, &settings, 16, 16));
        reset_intensity(&plasma, &settings, 60);
        init_colour_waves(&plasma, &settings);
        // Marks that only a rebuild overwrites.
        for (int i = 0; i < 256; i++)
            colours.colour_table[i] = RGB{1, 2, 3, 0};
        colours.palette_dirty = false;
        display.draw_target = bitmap(8, 16, 16, 0xA5);
        display.effective_rendering_type = DoubleBuffered;

        draw_frame(run);

        const RGB& first = colours.colour_table[0];
        bool rebuilt = !(first.r == 1 && first.g == 2 && first.b == 3);
        EXPECT_EQ(rebuilt, c.simple_built || c.funky_built);
        if (c.simple_built) {
            // Intensity 0: every entry is grey 127, in 6-bit palette values.
            EXPECT_EQ(colours.colour_table[200].r, 127 >> 2);
            EXPECT_EQ(colours.colour_table[200].b, 127 >> 2);
        }
        // Only the simple palette consumes the change.
        EXPECT_EQ(plasma.intensity_changed == 0, c.simple_built);
        // A rebuilt palette was sent at the end of the preview frame.
        EXPECT_FALSE(colours.palette_dirty);

        int folded = 0;
        for (int i = 0; i < 64; i++)
            folded += plasma.plasma_field[i] == 127;
        EXPECT_EQ(folded == 64, c.field_folded);
        // The 8 bpp frame holds the field bytes.
        EXPECT_EQ(pixel(display.draw_target, 3, 5), plasma.plasma_field[2 * 8 + 1]);
        free_wave_tables(&plasma);
    }
}

// With an image the palettes are left alone, the field is centred on 0.
TEST_F(DrawFrame, ImageFrameLeavesThePaletteAlone)
{
    settings.ImageSource = BuiltInImage;
    settings.PaletteSource = FunkyPalette;
    settings.UseColorSpace = 1;
    ASSERT_TRUE(build_wave_tables(&plasma, &settings, 4, 4));
    reset_intensity(&plasma, &settings, 60);
    set_image(4, 4, 0x00800000);  // red 128
    run->image_record = image;
    colours.palette_dirty = false;
    display.draw_target = bitmap(32, 4, 4, 0xA5);
    display.effective_rendering_type = DoubleBuffered;
    draw_frame(run);  // a preview frame: no screen to copy to
    EXPECT_FALSE(colours.palette_dirty);
    EXPECT_EQ(plasma.plasma_field[0], 0);
    EXPECT_EQ(pixel(display.draw_target, 3, 3), 0x800000u);
    EXPECT_NE(plasma.intensity_changed, 0);
}

}  // namespace
