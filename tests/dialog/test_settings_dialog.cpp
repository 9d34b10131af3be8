// The settings dialog in this process, its GTK widgets driven by their
// builder ids on a private Xvfb.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "dialog/control_states.h"
#include "dialog_harness.h"
#include "gtk_dialog/file_chooser.h"
#include "lumivortex_version.h"

namespace {

// The widgets each enabling rule governs.
struct Governed {
    // A pointer to member, so that one table row can pick its flag out of whichever ControlStates
    // is being checked. The ids of a row share that flag and must be enabled or disabled together.
    bool ControlStates::*state;
    std::vector<const char*> ids;
};
const Governed GOVERNED[] = {
    {&ControlStates::image_file, {"image_file", "browse_image"}},
    {&ControlStates::resolution_lists, {"resolution", "depth"}},
    {&ControlStates::zoom, {"zoom"}},
    {&ControlStates::maintain_aspect, {"maintain_aspect"}},
    {&ControlStates::expand_plasma, {"expand_plasma"}},
    {&ControlStates::full_intensity_wrap, {"full_intensity_wrap"}},
    {&ControlStates::intensity, {"intensity", "rise_time"}},
    {&ControlStates::palette_choice, {"palette_source_1", "palette_source_2", "palette_source_3"}},
    {&ControlStates::funky_palette, {"funky_space_1", "funky_space_2", "funky_space_3", "colour_speed"}},
    {&ControlStates::palette_file, {"palette_file", "browse_palette"}},
    {&ControlStates::effect_space, {"effect_space_1", "effect_space_2", "effect_space_3"}},
    {&ControlStates::rgb_flags, {"rgb_red", "rgb_green", "rgb_blue"}},
    {&ControlStates::hsv_flags, {"hsv_hue", "hsv_saturation", "hsv_value"}},
    {&ControlStates::hls_flags, {"hls_hue", "hls_lightness", "hls_saturation"}},
};
// Widgets outside the rules, which must stay enabled whatever the settings are.
const char* const ALWAYS_ENABLED[] = {"image_source_1", "image_source_5", "global_speed", "image_res_source_2",
                                      "confine_everything", "plasma_speed", "seed_multiplier",
                                      "confine_lissajousses", "ok", "cancel", "about", "test", "restore_defaults"};

// Works the rules out afresh from live_settings and compares them with the widgets as they are
// now. This shows that the window applied the rules after its last change; it does not show that
// the rules themselves are right, since both sides would follow a change in control_states.
void expect_states(GtkBuilder* b, const std::string& where)
{
    ControlStates states = control_states(live_settings);
    for (const Governed& g : GOVERNED)
        for (const char* id : g.ids)
            EXPECT_EQ(enabled(b, id), states.*g.state) << id << " " << where;
    for (const char* id : ALWAYS_ENABLED)
        EXPECT_TRUE(enabled(b, id)) << id << " " << where;
}

class SettingsDialog : public ::testing::Test {
protected:
    // The tests edit the global live_settings, so each one has to begin from the same values.
    void SetUp() override { reset_settings(); }
};

TEST_F(SettingsDialog, ShowsTheDefaultsInEveryControl)
{
    // The function given to run_dialog acts while the window is open and has to close it, here
    // with Cancel. The result is 0 for Cancel and 1 for a saved OK.
    int result = run_dialog([](GtkBuilder* b, const std::string&) {
        const std::pair<const char*, const char*> texts[] = {
            {"global_speed", "1.000000"}, {"plasma_speed", "3.333333"},  {"seed_multiplier", "1.000000"},
            {"intensity", "96"},          {"rise_time", "0.000000"},     {"colour_speed", "1.000000"},
            {"image_file", "lv_patrn.png"}, {"palette_file", "Atari8BitPalette.pcx"},
        };
        for (auto& [id, shown] : texts)
            EXPECT_EQ(text(b, id), shown) << id;
        // Desktop as image, image resolution, zoom with aspect, funky palette in RGB, HLS effect, and
        // the default flags: RGB blue, HSV hue, HLS saturation.
        const char* const checked[] = {"image_source_3", "image_res_source_1", "zoom", "maintain_aspect",
                                       "palette_source_2", "funky_space_1", "effect_space_3", "rgb_blue",
                                       "hsv_hue", "hls_saturation"};
        const char* const unchecked[] = {"image_source_1", "image_source_2", "image_source_4", "image_source_5",
                                         "image_res_source_2", "expand_plasma", "confine_everything",
                                         "full_intensity_wrap", "confine_lissajousses", "palette_source_1",
                                         "palette_source_3", "funky_space_2", "funky_space_3", "effect_space_1",
                                         "effect_space_2", "rgb_red", "rgb_green", "hsv_saturation", "hsv_value",
                                         "hls_hue", "hls_lightness"};
        for (const char* id : checked)
            EXPECT_TRUE(is_checked(b, id)) << id;
        for (const char* id : unchecked)
            EXPECT_FALSE(is_checked(b, id)) << id;
        EXPECT_EQ(selected_text(b, "resolution"), "640 * 480");
        EXPECT_EQ(selected_text(b, "depth"), "32");
        EXPECT_EQ(list_texts(b, "depth"), (std::vector<std::string>{"8", "16", "32"}));
        expect_states(b, "with the defaults");
        click(b, "cancel");
    });
    EXPECT_EQ(result, 0);
    // Opening and cancelling with the defaults must not bring up a message.
    EXPECT_TRUE(message_boxes.empty());
}

TEST_F(SettingsDialog, ClicksReEvaluateTheEnablingRules)
{
    run_dialog([](GtkBuilder* b, const std::string&) {
        // Goes through all 5 x 3 x 3 = 45 combinations in one window, so a state left over from
        // the combination before would show up as well.
        for (int image = 1; image <= 5; image++)
            for (int palette = 1; palette <= 3; palette++)
                for (int space = 1; space <= 3; space++) {
                    std::string palette_id = "palette_source_" + std::to_string(palette);
                    std::string space_id = "effect_space_" + std::to_string(space);
                    std::string image_id = "image_source_" + std::to_string(image);
                    // Palette buttons work only without an image, effect buttons only with one.
                    ASSERT_TRUE(click(b, "image_source_1"));
                    ASSERT_TRUE(click(b, palette_id.c_str()));
                    ASSERT_TRUE(click(b, "image_source_3"));
                    ASSERT_TRUE(click(b, space_id.c_str()));
                    // The image comes last because the two choices before it needed image 1 and
                    // image 3. The palette and the effect space must survive this click, even
                    // where it disables their buttons.
                    ASSERT_TRUE(click(b, image_id.c_str()));
                    ASSERT_EQ(live_settings.ImageSource, image);
                    ASSERT_EQ(live_settings.PaletteSource, palette);
                    ASSERT_EQ(live_settings.UseColorSpace, space);
                    expect_states(b, image_id + " " + palette_id + " " + space_id);
                }
        click(b, "cancel");
    });
}

TEST_F(SettingsDialog, ChecksStoreTheirFlagAndReEvaluateTheirRules)
{
    run_dialog([](GtkBuilder* b, const std::string&) {
        // The defaults zoom with the aspect kept, which is the combination that can leave room for
        // the plasma to fill.
        ASSERT_TRUE(enabled(b, "expand_plasma"));
        click(b, "maintain_aspect");
        EXPECT_EQ(live_settings.MaintainAspectWhenZooming, 0);
        EXPECT_FALSE(enabled(b, "expand_plasma"));
        click(b, "maintain_aspect");
        EXPECT_EQ(live_settings.MaintainAspectWhenZooming, 1);
        EXPECT_TRUE(enabled(b, "expand_plasma"));
        // Aspect off with zoom on disables expand_plasma again, so the click on zoom that follows
        // is what has to enable it.
        click(b, "maintain_aspect");
        click(b, "zoom");  // without zoom the aspect no longer matters
        EXPECT_EQ(live_settings.ZoomImageToScreen, 0);
        EXPECT_FALSE(enabled(b, "maintain_aspect"));
        EXPECT_TRUE(enabled(b, "expand_plasma"));
        click(b, "expand_plasma");
        EXPECT_EQ(live_settings.ExpandPlasmaToFillScreen, 1);

        click(b, "full_intensity_wrap");
        EXPECT_EQ(live_settings.FullIntensityWrap, 1);
        // With || inside EXPECT_FALSE both fields must be disabled; one still enabled fails the
        // check.
        EXPECT_FALSE(enabled(b, "intensity") || enabled(b, "rise_time"));
        click(b, "full_intensity_wrap");
        EXPECT_TRUE(enabled(b, "intensity"));

        click(b, "image_res_source_2");
        EXPECT_EQ(live_settings.ImageResSource, 2);
        EXPECT_TRUE(enabled(b, "resolution") && enabled(b, "depth"));
        // Entry 1 of the depths 8, 16 and 32. The size 640 x 480 exists at 16 bits too, so the
        // resolution stays.
        choose_entry(b, "depth", 1);  // 16
        EXPECT_EQ(live_settings.ImageCustomBPP, 16);
        EXPECT_EQ(selected_text(b, "resolution"), "640 * 480");
        choose_entry(b, "resolution", 1);
        EXPECT_EQ(live_settings.ImageCustomWidth, 1024);
        EXPECT_EQ(live_settings.ImageCustomHeight, 768);
        click(b, "image_res_source_1");
        EXPECT_FALSE(enabled(b, "resolution") || enabled(b, "depth"));

        // click returns false for a disabled widget. The defaults use the HLS effect, so the RGB
        // flags cannot be clicked until effect_space_1 is chosen.
        EXPECT_FALSE(click(b, "rgb_green")) << "disabled while HLS is in use";
        click(b, "effect_space_1");
        click(b, "rgb_green");
        click(b, "rgb_blue");
        // The RGB flags start as 0 0 1, so one click on green and one on blue turn them into 0 1
        // 0.
        EXPECT_EQ(live_settings.ColorSpaceFlags_RGB[1], 1);
        EXPECT_EQ(live_settings.ColorSpaceFlags_RGB[2], 0);
        click(b, "confine_lissajousses");
        EXPECT_EQ(live_settings.ConfineLissajoussesToSquare, 1);
        click(b, "cancel");
    });
}

// A radio button's group: the one shown chosen, and another than `button`.
void group_members(GtkWidget* button, GtkWidget** chosen, GtkWidget** other)
{
    *chosen = *other = nullptr;
    // The list belongs to GTK and is not freed here.
    for (GSList* m = gtk_radio_button_get_group(GTK_RADIO_BUTTON(button)); m; m = m->next) {
        GtkToggleButton* t = GTK_TOGGLE_BUTTON(m->data);
        // An active button that is also inconsistent does not count as chosen: GTK keeps one
        // button of a group active even when the stored value matches none of them, and the window
        // shows that one as unchecked.
        if (gtk_toggle_button_get_active(t) && !gtk_toggle_button_get_inconsistent(t))
            *chosen = GTK_WIDGET(t);
        // The last member that is not `button` wins. In a group of one it stays null, which the
        // caller asserts against.
        if (m->data != button)
            *other = GTK_WIDGET(t);
    }
}

// Wherever the rules enable it, every field, check box and radio button of
// the window edits the settings, and putting it back gives them back.
TEST_F(SettingsDialog, EveryFieldAndButtonEditsTheSettings)
{
    struct Setup {
        int image, resolution, palette, space;
    };
    // Together these must enable each field and button at least once, since a widget that is
    // disabled in a setup is skipped there. The image file field needs the first or second, the
    // HSV flags the second, the HLS flags the third, the palette buttons one of the last two and
    // the palette file the last.
    const Setup setups[] = {
        {ImageFile, CustomResolution, FunkyPalette, ColourSpaceRGB},
        {ImageFile, ImageResolution, FunkyPalette, ColourSpaceHSV},
        {Desktop, ImageResolution, FunkyPalette, ColourSpaceHLS},
        {NoImage, ImageResolution, FunkyPalette, ColourSpaceRGB},
        {NoImage, ImageResolution, CustomPalette, ColourSpaceRGB},
    };
    // controls gathers the ids of the entries and check buttons met, edited those that were
    // enabled and tried. They are kept across the setups and compared at the end.
    std::set<std::string> controls, edited;
    for (const Setup& setup : setups) {
        reset_settings();
        live_settings.ImageSource = setup.image;
        live_settings.ImageResSource = setup.resolution;
        live_settings.PaletteSource = setup.palette;
        live_settings.UseColorSpace = setup.space;
        run_dialog([&](GtkBuilder* b, const std::string&) {
            // The caller owns the list but not the objects in it, so g_slist_free at the end frees
            // just the list.
            GSList* objects = gtk_builder_get_objects(b);
            for (GSList* o = objects; o; o = o->next) {
                // A radio button is a kind of check button in GTK, so it passes this test too.
                // Lists and push buttons are left out.
                if (!GTK_IS_ENTRY(o->data) && !GTK_IS_CHECK_BUTTON(o->data))
                    continue;
                GtkWidget* w = GTK_WIDGET(o->data);
                const char* id = gtk_buildable_get_name(GTK_BUILDABLE(w));
                // Noted before the check for being enabled, so that a control no setup enables is
                // missed in the final comparison.
                controls.insert(id);
                if (!gtk_widget_is_sensitive(w))
                    continue;
                // Taken inside the open window, not before it, because opening already rewrites
                // the float fields from their texts. It is taken again for each widget, so one
                // that fails to put its value back does not upset those after it.
                const Settings as_opened = live_settings;
                // put_back starts as true because the check box branch below makes no claim about
                // it.
                bool changed = false, put_back = true;
                if (GTK_IS_ENTRY(w)) {
                    const std::string old = text(b, id);
                    type(b, id, "7");
                    // The whole structure is compared, so it does not matter which field a widget
                    // edits, and an edit that also disturbs another field shows up when the old
                    // text is typed back.
                    changed = memcmp(&as_opened, &live_settings, sizeof as_opened) != 0;
                    type(b, id, old.c_str());
                    put_back = memcmp(&as_opened, &live_settings, sizeof as_opened) == 0;
                } else if (GTK_IS_RADIO_BUTTON(w)) {
                    GtkWidget *chosen, *other;
                    group_members(w, &chosen, &other);
                    ASSERT_TRUE(chosen && other) << id;
                    // Clicking the chosen button would change nothing, so another one of the group
                    // is chosen first and `before` is taken after that. If w was not the chosen
                    // one, `before` equals as_opened.
                    if (chosen == w)
                        gtk_button_clicked(GTK_BUTTON(other));
                    const Settings before = live_settings;
                    gtk_button_clicked(GTK_BUTTON(w));
                    changed = memcmp(&before, &live_settings, sizeof before) != 0;
                    // Back to the button that was chosen on opening. When that is w itself it is
                    // already active and the click has nothing left to do.
                    gtk_button_clicked(GTK_BUTTON(chosen));
                    put_back = memcmp(&as_opened, &live_settings, sizeof as_opened) == 0;
                } else {
                    // Both clicks edit; a flag the file held as another true value comes back as 1.
                    click(b, id);
                    const Settings clicked = live_settings;
                    click(b, id);
                    // Both clicks must have an effect: the first against the opened settings, the
                    // second against the first. Comparing the end with the beginning would fail
                    // for a flag stored as 2, say, which comes back as 1.
                    changed = memcmp(&as_opened, &clicked, sizeof clicked) != 0 &&
                              memcmp(&clicked, &live_settings, sizeof clicked) != 0;
                }
                EXPECT_TRUE(changed) << id;
                EXPECT_TRUE(put_back) << id;
                edited.insert(id);
            }
            g_slist_free(objects);
            click(b, "cancel");
        });
    }
    // Equal when each control found was enabled and tried in at least one setup. A control added
    // to the window that none of the setups enables fails here and needs a setup of its own.
    EXPECT_EQ(edited, controls);
}

// Opening stores every float field back from its "%f" text, and a field
// is read back through its first 12 characters only.
TEST_F(SettingsDialog, OpeningRoundsFloatsThroughTheirText)
{
    // Below half of the sixth decimal, so "%f" prints 0.000000 and the field reads back as 0.
    live_settings.GlobalSpeed = 0.0000004f;
    live_settings.GlobalPlasmaSpeed = 2e12f;
    run_dialog([](GtkBuilder* b, const std::string&) {
        EXPECT_EQ(live_settings.GlobalSpeed, 0.0f);
        EXPECT_EQ(text(b, "global_speed"), "0.000000");
        // 2e12 as a float is 1999999991808: shown whole, read back as 199999999180.
        EXPECT_EQ(text(b, "plasma_speed"), "1999999991808.000000");
        EXPECT_EQ(live_settings.GlobalPlasmaSpeed, 199999999180.0f);
        click(b, "cancel");
    });
    // Cancel gives back the floats as they were before the window opened, not the rounded ones
    // that opening had stored.
    EXPECT_EQ(live_settings.GlobalSpeed, 0.0000004f);
    EXPECT_EQ(live_settings.GlobalPlasmaSpeed, 2e12f);
}

TEST_F(SettingsDialog, TypedValuesLandInTheirFields)
{
    struct Case {
        const char* id;
        const char* typed;
        const char* shown;  // what the field holds after typing
        double stored;
    };
    // The cases run in this order in one window, and typing replaces the field's old text. 300 is
    // stored as 300 - 256 = 44. colour_speed comes last because it switches the image off, which
    // the palette_file check after the loop also relies on.
    const Case cases[] = {
        {"intensity", "300", "300", 44},
        {"intensity", "4x2", "42", 42},                       // digits only: letters are refused
        {"intensity", "1234567890123", "123456789012", 20},   // typing stops at 12; 123456789012 mod 256
        {"global_speed", "-2.5x", "-2.5x", -2.5},
        {"global_speed", "", "", 0},
        {"plasma_speed", "1.23456789012345", "1.2345678901", 1.2345678901},
        {"seed_multiplier", "0.5", "0.5", 0.5},
        {"rise_time", "3", "3", 3},
        {"colour_speed", "-1e2", "-1e2", -100},
    };
    run_dialog([&](GtkBuilder* b, const std::string&) {
        for (const Case& c : cases) {
            if (strcmp(c.id, "colour_speed") == 0)
                click(b, "image_source_1");  // the funky palette's speed needs the plasma alone
            ASSERT_TRUE(type(b, c.id, c.typed)) << c.id;
            EXPECT_EQ(text(b, c.id), c.shown) << c.typed;
            // Built anew after each typing, because the pairs hold copies of the settings at that
            // moment.
            const std::pair<const char*, double> fields[] = {
                {"intensity", live_settings.Intensity},
                {"global_speed", live_settings.GlobalSpeed},
                {"plasma_speed", live_settings.GlobalPlasmaSpeed},
                {"seed_multiplier", live_settings.GlobalPlasmaSeedMultiplier},
                {"rise_time", live_settings.IntensityRiseTime},
                {"colour_speed", live_settings.GlobalPlasmaColourSpeed},
            };
            for (auto& [id, stored] : fields) {
                if (strcmp(id, c.id) == 0) {
                    // The expected value goes through float as the setting does: 1.2345678901 as a
                    // double would not equal the float that was stored. The whole numbers used for
                    // the intensity come through unchanged.
                    EXPECT_EQ(stored, (double)(float)c.stored) << c.typed;
                }
            }
        }
        // Can be clicked because the colour_speed case left the window without an image.
        click(b, "palette_source_3");
        ASSERT_TRUE(type(b, "palette_file", "/tmp/palette.pcx"));
        EXPECT_STREQ(live_settings.ExternalPaletteFileName, "/tmp/palette.pcx");
        click(b, "cancel");
    });
}

TEST_F(SettingsDialog, ValuesOutsideTheirRangeCheckNoButtonAndStay)
{
    struct Case {
        int image, palette, space, funky;
    };
    // The first case lies just below each range, the second just above it and the third well
    // outside on one side or the other.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{6, 4, 4, 4}, Case{-3, 9, 7, 99}}) {
        reset_settings();
        live_settings.ImageSource = c.image;
        live_settings.PaletteSource = c.palette;
        live_settings.UseColorSpace = c.space;
        live_settings.FunkyPaletteEffectColourSpace = c.funky;
        // One past the two choices of this group, in all three cases.
        live_settings.ImageResSource = 3;
        run_dialog([&](GtkBuilder* b, const std::string&) {
            for (const char* group : {"image_source_", "image_res_source_", "palette_source_", "funky_space_",
                                      "effect_space_"})
                for (int i = 1; i <= 5; i++) {
                    std::string id = group + std::to_string(i);
                    // The groups have between two and five buttons, so ids that do not exist are
                    // passed over.
                    if (gtk_builder_get_object(b, id.c_str())) {
                        EXPECT_FALSE(is_checked(b, id.c_str())) << id << " for image " << c.image;
                    }
                }
            EXPECT_TRUE(enabled(b, "zoom")) << "neither 1 nor 2";
            EXPECT_EQ(live_settings.ImageSource, c.image);
            EXPECT_EQ(live_settings.PaletteSource, c.palette);
            // Even the button GTK keeps active underneath takes a click.
            for (const char* id : {"image_source_1", "image_source_4"}) {
                click(b, id);
                EXPECT_TRUE(is_checked(b, id));
            }
            // The second click wins, and it must have replaced the value that was out of range.
            EXPECT_EQ(live_settings.ImageSource, 4);
            EXPECT_EQ(live_settings.UseColorSpace, c.space) << "kept until its group is clicked";
            click(b, "cancel");
        });
        // Cancel gives back even a value that none of the buttons stands for.
        EXPECT_EQ(live_settings.ImageSource, c.image);
    }
}

// The rates offered, and a rate of the file that is none of them: shown as
// it is, so that OK keeps it; Cancel gives it back after a choice.
TEST_F(SettingsDialog, FrameRateListOffersTheRatesAndKeepsAnotherStoredOne)
{
    // In list order, which is what choose_entry counts by: entry 0 stores 0, entry 2 stores 30 and
    // entry 3 stores 20.
    const std::vector<std::string> offered = {"The display's rate", "60 frames a second", "30 frames a second",
                                              "20 frames a second"};
    run_dialog([&](GtkBuilder* b, const std::string&) {
        EXPECT_EQ(list_texts(b, "frame_rate"), offered);
        EXPECT_EQ(selected_text(b, "frame_rate"), "The display's rate");
        choose_entry(b, "frame_rate", 2);
        EXPECT_EQ(live_settings.FrameRate, 30);
        click(b, "cancel");
    });
    EXPECT_EQ(live_settings.FrameRate, 0);

    // The text tells the rate that applies, which need not be the number stored: 3 is shown as 10
    // frames a second, and a negative rate as the display's own with the number beside it.
    const struct {
        int32_t stored;
        const char* shown;
    } others[] = {{45, "45 frames a second"}, {3, "10 frames a second"}, {-1, "The display's rate (-1 in the file)"}};
    for (const auto& c : others) {
        live_settings.FrameRate = c.stored;
        run_dialog([&](GtkBuilder* b, const std::string&) {
            std::vector<std::string> texts = offered;
            // The stored rate is added as a fifth entry, at position 4, behind the four that are
            // offered.
            texts.push_back(c.shown);
            EXPECT_EQ(list_texts(b, "frame_rate"), texts);
            EXPECT_EQ(selected_text(b, "frame_rate"), c.shown);
            choose_entry(b, "frame_rate", 3);
            EXPECT_EQ(live_settings.FrameRate, 20);
            // The extra entry must stay in the list after another was chosen, and choosing it
            // stores the file's own number again: 3, not the 10 its text shows.
            choose_entry(b, "frame_rate", 4);
            EXPECT_EQ(live_settings.FrameRate, c.stored);
            click(b, "cancel");
        });
    }
}

TEST_F(SettingsDialog, RestoreDefaultsAsksAndCancelGivesBackTheLoadedSettings)
{
    strcpy(live_settings.settingsname, "Loaded from my INI file");
    live_settings.GlobalSpeed = 2.5f;
    // A setting without a control in the window, as is the settings name, so these two show that
    // restoring and cancelling cover more than what the widgets hold.
    live_settings.PlasmaSeed1 = 7.0f;
    live_settings.ImageSource = NoImage;
    live_settings.Intensity = 200;

    // The answer given to yes/no boxes: first No, then Yes inside the window.
    yes_no_answer = false;
    run_dialog([](GtkBuilder* b, const std::string&) {
        click(b, "restore_defaults");
        EXPECT_EQ(live_settings.GlobalSpeed, 2.5f) << "No changes nothing";
        yes_no_answer = true;
        click(b, "restore_defaults");
        EXPECT_STREQ(live_settings.settingsname, default_settings.settingsname);
        EXPECT_EQ(live_settings.PlasmaSeed1, default_settings.PlasmaSeed1);
        // The widgets must follow the restored settings: the texts, the checked buttons and the
        // enabling rules, since zoom was disabled while there was no image.
        EXPECT_EQ(text(b, "global_speed"), "1.000000");
        EXPECT_EQ(text(b, "intensity"), "96");
        EXPECT_TRUE(is_checked(b, "image_source_3"));
        EXPECT_FALSE(is_checked(b, "image_source_1"));
        EXPECT_TRUE(enabled(b, "zoom"));
        click(b, "cancel");
    });
    // One box for the No and one for the Yes, so restoring asks again each time.
    ASSERT_EQ(message_boxes.size(), 2u);
    for (const MessageRequest& box : message_boxes) {
        EXPECT_EQ(box.title, "Just a little warning");
        EXPECT_EQ(box.text, "Restoring the default settings will overwrite the current settings. Continue?");
        EXPECT_EQ(box.icon, MessageWarningIcon);
        EXPECT_TRUE(box.yes_no);
    }
    // Cancel goes back to what was there before the window opened, even after a confirmed restore.
    EXPECT_STREQ(live_settings.settingsname, "Loaded from my INI file");
    EXPECT_EQ(live_settings.GlobalSpeed, 2.5f);
    EXPECT_EQ(live_settings.PlasmaSeed1, 7.0f);
    EXPECT_EQ(live_settings.ImageSource, NoImage);
    EXPECT_EQ(live_settings.Intensity, 200);
}

TEST_F(SettingsDialog, EscapeAndTheCloseBoxActAsCancel)
{
    for (bool close_box : {false, true}) {
        reset_settings();
        int result = run_dialog([&](GtkBuilder* b, const std::string&) {
            // Two edits, one in a field and one by a button, so that there is something for
            // closing to undo.
            type(b, "global_speed", "9");
            click(b, "image_source_1");
            EXPECT_EQ(live_settings.GlobalSpeed, 9.0f);
            if (close_box)
                close_window(b, "settings_window");
            else
                press_key(b, "settings_window", GDK_KEY_Escape);
            // Checked before the function returns: the key or the close box must itself have
            // closed the window, as nothing here clicks Cancel.
            EXPECT_FALSE(settings_window_open(settings_window_of(b)));
        });
        EXPECT_EQ(result, 0) << (close_box ? "close box" : "Escape");
        EXPECT_EQ(live_settings.GlobalSpeed, 1.0f);
        EXPECT_EQ(live_settings.ImageSource, Desktop);
    }
}

TEST_F(SettingsDialog, DroppedFilesGoToTheEnabledFileField)
{
    struct Case {
        int image, palette;
        const char* uris;
        const char* image_file;    // ImageFileName afterwards
        const char* palette_file;  // ExternalPaletteFileName afterwards
    };
    // The image file field takes a drop with image source 5, the palette field with image source 1
    // and palette 3. In the first case palette 3 is not enough, since there is an image. Of
    // several files the first is taken, with %20 turned into a blank. An address that is not a
    // local file and an empty list change nothing.
    const Case cases[] = {
        {2, 3, "file:///tmp/a.png\r\n", "lv_patrn.png", "Atari8BitPalette.pcx"},
        {5, 2, "file:///tmp/first%20one.png\r\nfile:///tmp/second.png\r\nfile:///tmp/third.png\r\n",
         "/tmp/first one.png", "Atari8BitPalette.pcx"},
        {1, 3, "file:///home/x/pal.pcx\r\n", "lv_patrn.png", "/home/x/pal.pcx"},
        {1, 2, "file:///home/x/pal.pcx\r\n", "lv_patrn.png", "Atari8BitPalette.pcx"},
        {5, 1, "https://example.org/remote.png\r\n", "lv_patrn.png", "Atari8BitPalette.pcx"},
        {5, 1, "", "lv_patrn.png", "Atari8BitPalette.pcx"},
    };
    for (const Case& c : cases) {
        reset_settings();
        live_settings.ImageSource = c.image;
        live_settings.PaletteSource = c.palette;
        run_dialog([&](GtkBuilder* b, const std::string&) {
            // Hands over the text a drop would carry, so no drag has to be acted out. The names in
            // it end with \r\n.
            settings_window_take_uri_list(settings_window_of(b), c.uris);
            EXPECT_STREQ(live_settings.ImageFileName, c.image_file) << c.uris;
            EXPECT_STREQ(live_settings.ExternalPaletteFileName, c.palette_file) << c.uris;
            // The field must show the name as well, not just the setting hold it.
            EXPECT_EQ(text(b, "image_file"), c.image_file);
            click(b, "cancel");
        });
    }
}

int test_runs = 0;
// Stands in for the test run behind the "test" button. It is a plain function passed by pointer,
// so it counts in a global.
int count_test_run()
{
    test_runs++;
    return 0;
}

// Enter on a push button presses that button, not OK.
TEST_F(SettingsDialog, EnterOnAPushButtonPressesIt)
{
    bool open_after_enter = false;
    int result = run_dialog(
        [&](GtkBuilder* b, const std::string&) {
            // Return goes to the widget with the focus. Without this it could reach the default
            // button and the test would tell nothing about "test".
            gtk_widget_grab_focus(widget(b, "test"));
            press_key(b, "settings_window", GDK_KEY_Return);
            // Read before the click on Cancel, as OK would already have closed the window here.
            open_after_enter = settings_window_open(settings_window_of(b));
            click(b, "cancel");
        },
        desktop_modes(), count_test_run);
    // Exactly one run: the key must not press the button twice.
    EXPECT_EQ(test_runs, 1);
    EXPECT_TRUE(open_after_enter);
    EXPECT_EQ(result, 0);
}

// The chooser's answer for the Browse tests, and what it was asked.
std::string browse_answer;
FileChoice browse_request;
// A copy of the proposed name in a string of its own, so that checking it later does not depend on
// storage the request may point to.
std::string proposed;

// Takes the place of the file chooser. It notes the request, then answers with browse_answer and
// true, or with false, which stands for a cancelled chooser.
bool answer_browse(const FileChoice& choice, char* out, size_t size)
{
    browse_request = choice;
    proposed = choice.proposed;
    // An empty answer means cancel. An answer as long as the buffer is refused too, since strcpy
    // also writes the closing zero: 512 characters do not fit into 512 bytes.
    if (browse_answer.empty() || browse_answer.size() >= size)
        return false;
    strcpy(out, browse_answer.c_str());
    return true;
}

// The chooser's filter, as GTK matches it, offers the readable pictures in either case and nothing else.
void expect_offered(const char* const* patterns)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    // A new filter has a floating reference. Sinking it makes it ours, which the unref at the end
    // gives back.
    g_object_ref_sink(filter);
    for (const char* const* p = patterns; *p; p++)
        gtk_file_filter_add_pattern(filter, *p);
    auto offered = [&](const char* name) {
        // Just the display name is filled in and flagged as present; the patterns need nothing
        // else to match against.
        GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, name, nullptr};
        return gtk_file_filter_filter(filter, &info) != FALSE;
    };
    for (const char* name : {"a.bmp", "b.PCX", "c.Lbm", "d.tga", "e.JPG", "f.jpe", "g.JPEG", "h.png", "x.y.PnG"})
        EXPECT_TRUE(offered(name)) << name;
    // Near misses: a known ending that is not the last one, one with a letter too many or too few,
    // and a name without the dot.
    for (const char* name : {"a.gif", "b.bmp.txt", "c.jpgx", "png", "d.pn", "e.tiff"})
        EXPECT_FALSE(offered(name)) << name;
    g_object_unref(filter);
}

// The folder of the running test program with its closing slash, so that a file name can be
// appended directly: /a/b/prog gives /a/b/.
std::string own_folder()
{
    char exe[512];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink does not end the text with a zero, which is why one byte was held back above. If it
    // fails, the path is empty, rfind finds nothing, and npos + 1 wraps to 0, so the result is "".
    exe[n > 0 ? n : 0] = '\0';
    std::string path = exe;
    return path.substr(0, path.rfind('/') + 1);
}

TEST_F(SettingsDialog, BrowseProposesAFileAndTakesTheChosenOne)
{
    // The test program itself serves as a file that surely exists. Browsing looks at whether there
    // is such a file, not at whether it is a picture.
    const std::string exe = own_folder() + "dialog_test_settings_dialog";
    set_file_chooser_hook(answer_browse);
    live_settings.ImageSource = ImageFile;
    strcpy(live_settings.ImageFileName, "no such file.png");
    run_dialog([&](GtkBuilder* b, const std::string&) {
        browse_answer = "";
        click(b, "browse_image");
        // The field names a file that does not exist, so the built-in picture beside the program
        // is proposed instead.
        EXPECT_EQ(proposed, own_folder() + "lv_patrn.png");
        EXPECT_STREQ(live_settings.ImageFileName, "no such file.png") << "cancel changes nothing";
        EXPECT_STREQ(browse_request.title, "Choose an image to apply the plasma effect on");
        EXPECT_STREQ(browse_request.filter_name, "Image Files (*.BMP,*.PCX,*.LBM,*.TGA,*.JPEG,*.JPG,*.JPE,*.PNG)");
        expect_offered(browse_request.patterns);

        // An existing file is proposed as it is, and the chosen one is taken.
        type(b, "image_file", exe.c_str());
        browse_answer = exe;
        click(b, "browse_image");
        EXPECT_EQ(proposed, exe);
        EXPECT_STREQ(live_settings.ImageFileName, exe.c_str());
        EXPECT_TRUE(message_boxes.empty());
        click(b, "cancel");
    });
    // Taken off again, so that no later test in this process gets its answer from answer_browse.
    set_file_chooser_hook(nullptr);
}

// A chosen name the run would not find as a plain file (a folder, a hidden
// file, one gone meanwhile) is worth the friendly warning; the name is taken.
TEST_F(SettingsDialog, BrowseWithAFileThatFailsTheCheckShowsTheWarning)
{
    set_file_chooser_hook(answer_browse);
    live_settings.ImageSource = NoImage;
    live_settings.PaletteSource = CustomPalette;
    // One file that does not exist, and one name that exists but is a folder. Both must give the
    // same warning.
    for (const std::string& answer : {std::string("/nowhere/gone.pcx"), own_folder()}) {
        browse_answer = answer;
        run_dialog([&](GtkBuilder* b, const std::string&) {
            click(b, "browse_palette");
            EXPECT_EQ(text(b, "palette_file"), answer);
            click(b, "cancel");
        });
        // One box in each round: the list is not emptied here, so this also relies on run_dialog
        // starting with an empty one.
        ASSERT_EQ(message_boxes.size(), 1u) << answer;
        EXPECT_EQ(message_boxes[0].title, "Just a friendly little warning");
        EXPECT_EQ(message_boxes[0].text,
                  "The file does not exist\nEither change the file-name or change the image-source.");
        EXPECT_EQ(message_boxes[0].icon, MessageErrorIcon);
    }
    set_file_chooser_hook(nullptr);
}

TEST_F(SettingsDialog, AboutBoxShowsTheLinkedLibraryAndTheSettingsName)
{
    // The ways to close the box, one for each time it opens: a key, or 0 for the close box.
    const guint CLOSERS[] = {GDK_KEY_Escape, 0, GDK_KEY_Return};
    size_t opened = 0;
    strcpy(live_settings.settingsname, "");
    std::vector<std::string> seen;
    // Called for the About box as well as for the settings window, with the window's id telling
    // which. The call for the box comes while the click on "about" is still going on, so it has to
    // close the box and return before the clicks below can continue.
    run_dialog([&](GtkBuilder* b, const std::string& window_id) {
        if (window_id == "about_window") {
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(widget(b, "about_window"))),
                         "About Lumivortex (version " LUMIVORTEX_VERSION ")");
            for (const char* id : {"about_version", "about_build", "about_settings_name", "about_jpeg"})
                seen.push_back(gtk_label_get_text(GTK_LABEL(widget(b, id))));
            EXPECT_NE(gtk_window_get_transient_for(GTK_WINDOW(widget(b, "about_window"))), nullptr);
            // The remainder keeps the index inside the three ways should the box open more often
            // than expected; the count is checked at the end.
            guint key = CLOSERS[opened++ % 3];
            if (key)
                press_key(b, "about_window", key);  // Return presses "Cool", the default button
            else
                close_window(b, "about_window");
            bool still_shown = gtk_widget_get_visible(widget(b, "about_window"));
            EXPECT_FALSE(still_shown) << (key ? gdk_keyval_name(key) : "the close box") << " must close the About box";
            // Closes a box that withstood the key, so that the test goes on to report the failure
            // instead of waiting on an open box.
            if (still_shown)
                close_window(b, "about_window");
            return;
        }
        click(b, "about");
        // Between the first and the second box, so that the second one has to show the name of the
        // default settings.
        click(b, "restore_defaults");
        click(b, "about");
        click(b, "about");
        click(b, "cancel");
    });
    ASSERT_EQ(opened, 3u);
    // Four labels from each of three boxes. Entries 0 to 3 are the first box, and 6 is the third
    // label of the second, the settings name after the restore.
    ASSERT_EQ(seen.size(), 12u) << "every box closed";
    EXPECT_EQ(seen[0], "Built using Allegro 4.4.3");
    EXPECT_EQ(seen[1], "with the Unix build (Shared-build)");
    EXPECT_EQ(seen[2], "INI settings name: ");
    EXPECT_EQ(seen[3], "JPEG support: ENABLED");
    EXPECT_EQ(seen[6], "INI settings name: Lumivortex settings generated from hardcoded default settings");
}

// Binary, so the comparison is byte for byte. A file that cannot be opened gives "", which fails
// against the texts expected below.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The defaults as the INI file holds them, one section after another; every
// number of a list has a blank before it, and a tab parts a path's X and Y.
const char DEFAULT_INI[] =
    "settingsname = Lumivortex settings generated from hardcoded default settings\n"
    "\n[GLOBALSETTINGS]\nGlobalSpeed = 1.000000\n"
    "\n[PROGRAMSETTINGS]\nUseIdlePriorityClass = 1\n"
    "\n[IMAGESETTINGS]\nImageSource = 3\nImageFileName = lv_patrn.png\n"
    "\n[RENDERINGSETTINGS]\nImageResSource = 1\nImageCustomWidth = 640\nImageCustomHeight = 480\n"
    "ImageCustomBPP = 32\nZoomImageToScreen = 1\nMaintainAspectWhenZooming = 1\nExpandPlasmaToFillScreen = 0\n"
    "ConfineEverythingToSquare = 0\nRenderingType = 4\nDisplayStats = 0\n"
    "AlwaysUseColourLookupTableForRawPlasmaInTrueColourModes = 1\nSetSourceBPPTo32If24 = 1\nDisable24BPP = 0\n"
    "Disable8BPP = 0\n"
    "\n[PLASMASETTINGS]\nGlobalPlasmaSpeed = 3.333333\nGlobalPlasmaSeedMultiplier = 1.000000\n"
    "PlasmaSeed1 = 0.200000\nPlasmaSeed2 = 9.500000\n"
    "PlasmaLissajous000Settings =  1.000000 0.143239 90.000000\t 1.000000 -0.095493 0.000000\n"
    "PlasmaLissajous001Settings =  1.000000 0.040585 0.000000\t 1.000000 -0.047746 90.000000\n"
    "PlasmaLissajous002Settings =  1.000000 0.190986 90.000000\t 1.000000 -0.071620 0.000000\n"
    "PlasmaLissajous003Settings =  1.000000 0.167113 90.000000\t 1.000000 -0.023873 0.000000\n"
    "PlasmaRollSpeed = 1.500000\nFullIntensityWrap = 0\nIntensity = 96\nIntensityRiseTime = 0.000000\n"
    "ConfineLissajoussesToSquare = 0\n"
    "\n[PLASMACOLOURSETTINGS]\nGlobalPlasmaColourSpeed = 1.000000\nPaletteSource = 2\n"
    "FunkyPaletteEffectColourSpace = 1\n"
    "PlasmaColourSpaceStimulationWave0Settings =  1.000000 0.047746 1 120.000000\n"
    "PlasmaColourSpaceStimulationWave1Settings =  1.000000 -0.047746 1 180.000000\n"
    "PlasmaColourSpaceStimulationWave2Settings =  1.000000 0.095493 1 240.000000\n"
    "ExternalPaletteFileName = Atari8BitPalette.pcx\n"
    "\n[PLASMAEFFECTSSETTINGS]\nUseColorSpace = 3\nColorSpaceFlags_RGB =  0 0 1\nColorSpaceFlags_HSV =  1 0 0\n"
    "ColorSpaceFlags_HLS =  0 0 1\n"
    "\n[FRAMERATESETTINGS]\nFrameRate = 0\n";

// The only test of this program that writes lumivort.ini (beside the test
// program), so parallel runs never share it.
TEST_F(SettingsDialog, OkSavesAndAFailedSaveKeepsTheOldFile)
{
    const std::string ini = own_folder() + "lumivort.ini";
    // A file left by an interrupted run must not be taken for one written here.
    remove(ini.c_str());

    // OK on the defaults, by Enter in a field, on a list or on a check box.
    int result = 0;
    for (const char* focus : {"plasma_speed", "frame_rate", "zoom"}) {
        // Removed in each round, so that the file read below can only come from this round's
        // Enter.
        remove(ini.c_str());
        result = run_dialog([&](GtkBuilder* b, const std::string&) {
            gtk_widget_grab_focus(widget(b, focus));
            press_key(b, "settings_window", GDK_KEY_Return);
        });
        EXPECT_EQ(result, 1) << focus;
        EXPECT_TRUE(message_boxes.empty()) << focus;
        // Compares the whole file, so a setting added, renamed or moved in the INI needs the same
        // change in DEFAULT_INI.
        EXPECT_EQ(read_file(ini), DEFAULT_INI) << focus;
    }

    // A missing image file is worth a warning, and the settings are saved all the same.
    result = run_dialog([](GtkBuilder* b, const std::string&) {
        // Chosen first because the image file field is disabled until the image source is a file.
        click(b, "image_source_5");
        type(b, "image_file", "/nowhere/missing.png");
        type(b, "global_speed", "2.5");
        click(b, "ok");
    });
    // The warning does not hold up OK: the window closes with 1 and the missing name is written to
    // the file.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(message_boxes.size(), 1u);
    EXPECT_EQ(message_boxes[0].title, "Just a friendly little warning");
    EXPECT_EQ(message_boxes[0].text, "The file does not exist\nEither change the file-name or change the image-source.");
    std::string written = read_file(ini);
    EXPECT_NE(written.find("GlobalSpeed = 2.500000\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ImageSource = 5\nImageFileName = /nowhere/missing.png\n"), std::string::npos);

    // No file may grow past a few bytes now: the save fails and the old file stays whole.
    const std::string old_bytes = read_file(ini);
    reset_settings();
    bool open_after_ok = false;
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    // Less than the first line of the file, which has 77 bytes with its line end. Just the soft
    // limit is lowered, because a lowered hard limit could not be raised again without privileges.
    small.rlim_cur = 64;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the save can report.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    result = run_dialog([&](GtkBuilder* b, const std::string&) {
        type(b, "global_speed", "4");
        // The limit holds for the whole process, the test's own output files included, so it is in
        // force for just this one click.
        setrlimit(RLIMIT_FSIZE, &small);
        click(b, "ok");
        setrlimit(RLIMIT_FSIZE, &old_limit);
        // A failed save must leave the window open with its edits, so that nothing typed is lost.
        open_after_ok = settings_window_open(settings_window_of(b));
        EXPECT_EQ(live_settings.GlobalSpeed, 4.0f) << "the edit is still there";
        click(b, "cancel");
    });
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(open_after_ok);
    // The 0 comes from the Cancel that follows; the failed OK must not have ended the dialog with
    // 1.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(message_boxes.size(), 1u);
    EXPECT_EQ(message_boxes[0].title, "Gah!");
    EXPECT_EQ(message_boxes[0].text, "Couldn't save the settings to " + ini);
    EXPECT_EQ(message_boxes[0].icon, MessageErrorIcon);
    // The old file must be there unchanged, neither cut short nor mixed with the new settings.
    EXPECT_EQ(read_file(ini), old_bytes);
    // Leaves no settings file beside the program for a later run to load.
    remove(ini.c_str());
}

}  // namespace
