// The settings dialog's logic, driven in-process through the GTK stand-in.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "dialog_harness.h"

namespace {

struct Rule {
    int first_id, last_id;
    bool (*enabled)(const Settings& s);
};

bool image_used(const Settings& s) { return s.ImageSource != 1 && s.ImageSource != 2; }
bool plasma_has_own_intensity(const Settings& s) { return !(s.ImageSource == 1 && s.PaletteSource != 1); }

// Which controls are enabled, as the control table states it.
const Rule RULES[] = {
    {1, 2, [](const Settings&) { return true; }},
    {1001, 1005, [](const Settings&) { return true; }},
    {1006, 1007, [](const Settings& s) { return s.ImageSource == 5; }},
    {1008, 1010, [](const Settings&) { return true; }},
    {1011, 1012, [](const Settings& s) { return s.ImageResSource == 2; }},
    {1013, 1013, image_used},
    {1014, 1014, [](const Settings& s) { return s.ZoomImageToScreen != 0 && image_used(s); }},
    {1015, 1015,
     [](const Settings& s) { return image_used(s) && (s.ZoomImageToScreen == 0 || s.MaintainAspectWhenZooming != 0); }},
    {1016, 1016, [](const Settings&) { return true; }},
    {1031, 1032, [](const Settings&) { return true; }},
    {1033, 1033, plasma_has_own_intensity},
    {1034, 1035, [](const Settings& s) { return s.FullIntensityWrap == 0 && plasma_has_own_intensity(s); }},
    {1036, 1036, [](const Settings&) { return true; }},
    {1060, 1060, [](const Settings& s) { return s.ImageSource == 1 && s.PaletteSource == 2; }},
    {1061, 1063, [](const Settings& s) { return s.ImageSource == 1; }},
    {1064, 1066, [](const Settings& s) { return s.ImageSource == 1 && s.PaletteSource == 2; }},
    {1067, 1068, [](const Settings& s) { return s.ImageSource == 1 && s.PaletteSource == 3; }},
    {1090, 1092, [](const Settings& s) { return s.ImageSource != 1; }},
    {1093, 1095, [](const Settings& s) { return s.ImageSource != 1 && s.UseColorSpace == 1; }},
    {1096, 1098, [](const Settings& s) { return s.ImageSource != 1 && s.UseColorSpace == 2; }},
    {1099, 1101, [](const Settings& s) { return s.ImageSource != 1 && s.UseColorSpace == 3; }},
    {1150, 1152, [](const Settings&) { return true; }},
};

void expect_rules(HWND dialog, const Settings& s, const std::string& where)
{
    for (const Rule& rule : RULES) {
        for (int id = rule.first_id; id <= rule.last_id; id++) {
            if (GetDlgItem(dialog, id)) {
                EXPECT_EQ(enabled(dialog, id), rule.enabled(s)) << "control " << id << " " << where;
            }
        }
    }
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
};

TEST_F(SettingsDialog, ShowsTheDefaultsInEveryControl)
{
    INT_PTR result = run_settings_dialog([](HWND d, int) {
        const std::pair<int, const char*> texts[] = {
            {1008, "1.000000"}, {1031, "3.333333"}, {1032, "1.000000"}, {1034, "96"},
            {1035, "0.000000"}, {1060, "1.000000"}, {1006, "lv_patrn.png"}, {1067, "Atari8BitPalette.pcx"},
        };
        for (auto& [id, text] : texts)
            EXPECT_EQ(item_text(d, id), text) << id;
        // Desktop as image, image resolution, zoom with aspect, funky palette in RGB, HLS effect, and
        // the default flags: RGB blue, HSV hue, HLS saturation.
        const int checked_ids[] = {1003, 1009, 1013, 1014, 1062, 1064, 1092, 1095, 1096, 1101};
        for (int id = 1001; id <= 1101; id++) {
            bool expected = std::find(std::begin(checked_ids), std::end(checked_ids), id) != std::end(checked_ids);
            EXPECT_EQ(is_checked(d, id), expected) << id;
        }
        EXPECT_EQ(selected_text(d, ID_RESOLUTION_LIST), "640 * 480");
        EXPECT_EQ(selected_text(d, ID_DEPTH_LIST), "32");
        expect_rules(d, live_settings, "with the defaults");
        user_click(d, ID_CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(live_settings.GlobalPlasmaSpeed, default_settings.GlobalPlasmaSpeed);
}

TEST_F(SettingsDialog, EnablesControlsByImagePaletteAndColourSpaceWhenOpened)
{
    for (int image : {0, 1, 2, 3, 4, 5, 6})
        for (int palette : {1, 2, 3})
            for (int space : {1, 2, 3}) {
                reset_settings();
                live_settings.ImageSource = image;
                live_settings.PaletteSource = palette;
                live_settings.UseColorSpace = space;
                live_settings.ImageResSource = 2;
                std::string where = "image " + std::to_string(image) + " palette " + std::to_string(palette) +
                                    " space " + std::to_string(space);
                run_settings_dialog([&](HWND d, int) {
                    expect_rules(d, live_settings, where);
                    user_click(d, ID_CANCEL);
                });
            }
}

TEST_F(SettingsDialog, ClicksReEvaluateTheEnablingRules)
{
    run_settings_dialog([](HWND d, int) {
        for (int image = 1; image <= 5; image++)
            for (int palette = 1; palette <= 3; palette++)
                for (int space = 1; space <= 3; space++) {
                    // Palette buttons work only without an image, effect buttons only with one.
                    ASSERT_TRUE(user_click(d, ID_NO_IMAGE));
                    ASSERT_TRUE(user_click(d, ID_SIMPLE_PALETTE + palette - 1));
                    ASSERT_TRUE(user_click(d, ID_DESKTOP));
                    ASSERT_TRUE(user_click(d, ID_EFFECT_RGB + space - 1));
                    ASSERT_TRUE(user_click(d, ID_NO_IMAGE + image - 1));
                    ASSERT_EQ(live_settings.ImageSource, image);
                    ASSERT_EQ(live_settings.PaletteSource, palette);
                    ASSERT_EQ(live_settings.UseColorSpace, space);
                    expect_rules(d, live_settings,
                                 "after clicks to image " + std::to_string(image) + " palette " +
                                     std::to_string(palette) + " space " + std::to_string(space));
                }
        user_click(d, ID_CANCEL);
    });
}

TEST_F(SettingsDialog, ZoomAspectAndExpandFollowEachOther)
{
    run_settings_dialog([](HWND d, int) {
        ASSERT_TRUE(is_checked(d, ID_ZOOM));
        ASSERT_TRUE(enabled(d, ID_EXPAND_PLASMA));
        user_click(d, ID_MAINTAIN_ASPECT);
        EXPECT_EQ(live_settings.MaintainAspectWhenZooming, 0);
        EXPECT_FALSE(enabled(d, ID_EXPAND_PLASMA));
        user_click(d, ID_MAINTAIN_ASPECT);
        EXPECT_EQ(live_settings.MaintainAspectWhenZooming, 1);
        EXPECT_TRUE(enabled(d, ID_EXPAND_PLASMA));
        user_click(d, ID_MAINTAIN_ASPECT);
        user_click(d, ID_ZOOM);  // without zoom the aspect no longer matters
        EXPECT_EQ(live_settings.ZoomImageToScreen, 0);
        EXPECT_FALSE(enabled(d, ID_MAINTAIN_ASPECT));
        EXPECT_TRUE(enabled(d, ID_EXPAND_PLASMA));
        user_click(d, ID_EXPAND_PLASMA);
        EXPECT_EQ(live_settings.ExpandPlasmaToFillScreen, 1);

        user_click(d, ID_FULL_INTENSITY_WRAP);
        EXPECT_EQ(live_settings.FullIntensityWrap, 1);
        EXPECT_FALSE(enabled(d, ID_INTENSITY));
        EXPECT_FALSE(enabled(d, ID_RISE_TIME));
        user_click(d, ID_FULL_INTENSITY_WRAP);
        EXPECT_TRUE(enabled(d, ID_INTENSITY));

        user_click(d, ID_CUSTOM_RESOLUTION);
        EXPECT_EQ(live_settings.ImageResSource, 2);
        EXPECT_TRUE(enabled(d, ID_RESOLUTION_LIST) && enabled(d, ID_DEPTH_LIST));
        user_click(d, ID_IMAGE_RESOLUTION);
        EXPECT_FALSE(enabled(d, ID_RESOLUTION_LIST) || enabled(d, ID_DEPTH_LIST));

        // Flags and plain check boxes store 1 and 0.
        user_click(d, 1094);
        EXPECT_EQ(live_settings.ColorSpaceFlags_RGB[1], 0) << "disabled while HLS is in use";
        user_click(d, ID_EFFECT_RGB);
        user_click(d, 1094);
        user_click(d, 1095);
        EXPECT_EQ(live_settings.ColorSpaceFlags_RGB[1], 1);
        EXPECT_EQ(live_settings.ColorSpaceFlags_RGB[2], 0);
        user_click(d, ID_CONFINE_LISSAJOUSSES);
        EXPECT_EQ(live_settings.ConfineLissajoussesToSquare, 1);
        user_click(d, ID_CANCEL);
    });
}

// Opening stores every float field back from its "%f" text, and a field
// is read back through its first 12 characters only.
TEST_F(SettingsDialog, OpeningRoundsFloatsThroughTheirText)
{
    live_settings.GlobalSpeed = 0.0000004f;
    live_settings.GlobalPlasmaSpeed = 2e12f;
    run_settings_dialog([](HWND d, int) {
        EXPECT_EQ(live_settings.GlobalSpeed, 0.0f);
        EXPECT_EQ(item_text(d, ID_GLOBAL_SPEED), "0.000000");
        // 2e12 as a float is 1999999991808: shown whole, read back as 199999999180.
        EXPECT_EQ(item_text(d, ID_PLASMA_SPEED), "1999999991808.000000");
        EXPECT_EQ(live_settings.GlobalPlasmaSpeed, 199999999180.0f);
        user_click(d, ID_CANCEL);
    });
    EXPECT_EQ(live_settings.GlobalSpeed, 0.0000004f);
    EXPECT_EQ(live_settings.GlobalPlasmaSpeed, 2e12f);
}

TEST_F(SettingsDialog, TypedNumbersAreStoredAsConverted)
{
    struct Case {
        int id;
        const char* typed;
        const char* shown;  // what the field holds after typing
        double stored;
    };
    const Case cases[] = {
        {ID_INTENSITY, "255", "255", 255},
        {ID_INTENSITY, "256", "256", 0},
        {ID_INTENSITY, "300", "300", 44},
        {ID_INTENSITY, "", "", 0},
        {ID_INTENSITY, "4x2", "42", 42},                       // digits only: letters are refused
        {ID_INTENSITY, "1234567890123", "123456789012", 20},   // typing stops at 12; 123456789012 mod 256
        {ID_GLOBAL_SPEED, "-2.5x", "-2.5x", -2.5},
        {ID_GLOBAL_SPEED, "fast", "fast", 0},
        {ID_GLOBAL_SPEED, "  7.25", "  7.25", 7.25},
        {ID_PLASMA_SPEED, "1.23456789012345", "1.2345678901", 1.2345678901},
        {ID_SEED_MULTIPLIER, "0.5", "0.5", 0.5},
        {ID_RISE_TIME, "3", "3", 3},
        {ID_COLOUR_SPEED, "-1e2", "-1e2", -100},
    };
    run_settings_dialog([&](HWND d, int) {
        for (const Case& c : cases) {
            if (c.id == ID_COLOUR_SPEED)
                user_click(d, ID_NO_IMAGE);  // the funky palette's speed needs the plasma alone
            ASSERT_TRUE(user_type(d, c.id, c.typed)) << c.id;
            EXPECT_EQ(item_text(d, c.id), c.shown) << c.typed;
            double stored = 0;
            switch (c.id) {
            case ID_INTENSITY: stored = live_settings.Intensity; break;
            case ID_GLOBAL_SPEED: stored = live_settings.GlobalSpeed; break;
            case ID_PLASMA_SPEED: stored = live_settings.GlobalPlasmaSpeed; break;
            case ID_SEED_MULTIPLIER: stored = live_settings.GlobalPlasmaSeedMultiplier; break;
            case ID_RISE_TIME: stored = live_settings.IntensityRiseTime; break;
            case ID_COLOUR_SPEED: stored = live_settings.GlobalPlasmaColourSpeed; break;
            }
            EXPECT_EQ(stored, (double)(float)c.stored) << c.typed;
        }
        user_click(d, ID_CUSTOM_PALETTE);
        ASSERT_TRUE(user_type(d, ID_PALETTE_FILE_NAME, "/tmp/palette.pcx"));
        EXPECT_STREQ(live_settings.ExternalPaletteFileName, "/tmp/palette.pcx");
        user_click(d, ID_CANCEL);
    });
}

TEST_F(SettingsDialog, ValuesOutsideTheirRangeCheckNoButtonAndStay)
{
    struct Case {
        int image, palette, space, funky;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{6, 4, 4, 4}, Case{-3, 9, 7, 99}}) {
        reset_settings();
        live_settings.ImageSource = c.image;
        live_settings.PaletteSource = c.palette;
        live_settings.UseColorSpace = c.space;
        live_settings.FunkyPaletteEffectColourSpace = c.funky;
        live_settings.ImageResSource = 3;
        run_settings_dialog([&](HWND d, int) {
            for (int id : {1001, 1002, 1003, 1004, 1005, 1009, 1010, 1061, 1062, 1063, 1064, 1065, 1066, 1090, 1091,
                           1092})
                EXPECT_FALSE(is_checked(d, id)) << id << " for image " << c.image;
            EXPECT_TRUE(enabled(d, ID_ZOOM)) << "neither 1 nor 2";
            EXPECT_EQ(live_settings.ImageSource, c.image);
            EXPECT_EQ(live_settings.PaletteSource, c.palette);
            user_click(d, ID_WALLPAPER);
            EXPECT_EQ(live_settings.ImageSource, 4);
            EXPECT_EQ(live_settings.UseColorSpace, c.space) << "kept until its group is clicked";
            user_click(d, ID_CANCEL);
        });
        EXPECT_EQ(live_settings.ImageSource, c.image);
    }
}

TEST_F(SettingsDialog, CancelAfterRestoreDefaultsGivesBackTheLoadedSettings)
{
    strcpy(live_settings.settingsname, "Loaded from my INI file");
    live_settings.GlobalSpeed = 2.5f;
    live_settings.PlasmaSeed1 = 7.0f;
    live_settings.ImageSource = NoImage;
    live_settings.Intensity = 200;
    Settings loaded;
    construct_settings(&loaded);
    assign_settings(&loaded, &live_settings);

    yes_no_answer = IDNO;
    run_settings_dialog([](HWND d, int) {
        user_click(d, ID_RESTORE_DEFAULTS);
        EXPECT_EQ(live_settings.GlobalSpeed, 2.5f) << "No changes nothing";
        yes_no_answer = IDYES;
        user_click(d, ID_RESTORE_DEFAULTS);
        EXPECT_STREQ(live_settings.settingsname, default_settings.settingsname);
        EXPECT_EQ(live_settings.PlasmaSeed1, default_settings.PlasmaSeed1);
        EXPECT_EQ(item_text(d, ID_GLOBAL_SPEED), "1.000000");
        EXPECT_EQ(item_text(d, ID_INTENSITY), "96");
        EXPECT_TRUE(is_checked(d, ID_DESKTOP));
        EXPECT_FALSE(is_checked(d, ID_NO_IMAGE));
        EXPECT_TRUE(enabled(d, ID_ZOOM));
        user_click(d, ID_CANCEL);
    });
    ASSERT_EQ(message_boxes.size(), 2u);
    for (const RecordedBox& box : message_boxes) {
        EXPECT_EQ(box.title, "Just a little warning");
        EXPECT_EQ(box.text, "Restoring the default settings will overwrite the current settings. Continue?");
        EXPECT_EQ(box.type, MB_ICONWARNING | MB_YESNO);
        EXPECT_NE(box.owner, 0u);
    }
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
        INT_PTR result = run_settings_dialog([&](HWND d, int) {
            user_type(d, ID_GLOBAL_SPEED, "9");
            user_click(d, ID_NO_IMAGE);
            EXPECT_EQ(live_settings.GlobalSpeed, 9.0f);
            if (close_box) {
                user_close(d);
                run_pending_events();  // the close box posts its Cancel
            } else {
                user_press_key(d, KeyEscape);
            }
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
    const Case cases[] = {
        {2, 3, "file:///tmp/a.png\r\n", "lv_patrn.png", "Atari8BitPalette.pcx"},
        {5, 2, "file:///tmp/first%20one.png\r\nfile:///tmp/second.png\r\nfile:///tmp/third.png\r\n",
         "/tmp/first one.png", "Atari8BitPalette.pcx"},
        {1, 3, "file:///home/x/pal.pcx\r\n", "lv_patrn.png", "/home/x/pal.pcx"},
        {1, 2, "file:///home/x/pal.pcx\r\n", "lv_patrn.png", "Atari8BitPalette.pcx"},
        {5, 1, "", "lv_patrn.png", "Atari8BitPalette.pcx"},
    };
    for (const Case& c : cases) {
        reset_settings();
        live_settings.ImageSource = c.image;
        live_settings.PaletteSource = c.palette;
        run_settings_dialog([&](HWND d, int) {
            user_drop_uri_list(d, c.uris);
            EXPECT_STREQ(live_settings.ImageFileName, c.image_file) << c.uris;
            EXPECT_STREQ(live_settings.ExternalPaletteFileName, c.palette_file) << c.uris;
            EXPECT_EQ(item_text(d, ID_IMAGE_FILE_NAME), c.image_file);
            user_click(d, ID_CANCEL);
        });
    }
}

// The chooser's answer for the Browse test, and what it was asked.
std::string browse_answer;
OPENFILENAMEA browse_request;
std::string proposed_file;

BOOL answer_browse(OPENFILENAMEA* ofn)
{
    browse_request = *ofn;
    proposed_file = ofn->lpstrFile;
    if (browse_answer.empty())
        return FALSE;
    strcpy(ofn->lpstrFile, browse_answer.c_str());
    return TRUE;
}

TEST_F(SettingsDialog, BrowseProposesAFileAndTakesTheChosenOne)
{
    char exe[512];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    std::string pattern_beside_exe = std::string(exe).substr(0, std::string(exe).rfind('/') + 1) + "lv_patrn.png";

    set_open_file_hook(answer_browse);
    live_settings.ImageSource = ImageFile;
    strcpy(live_settings.ImageFileName, "no such file.png");
    run_settings_dialog([&](HWND d, int) {
        browse_answer = "";
        user_click(d, ID_BROWSE_IMAGE);
        EXPECT_EQ(proposed_file, pattern_beside_exe);
        EXPECT_STREQ(live_settings.ImageFileName, "no such file.png") << "cancel changes nothing";
        EXPECT_STREQ(browse_request.lpstrTitle, "Choose an image to apply the plasma effect on");
        const char* filter = browse_request.lpstrFilter;
        EXPECT_STREQ(filter, "Image Files (*.BMP,*.PCX,*.LBM,*.TGA,*.JPEG,*.JPG,*.JPE,*.PNG)");
        filter += strlen(filter) + 1;
        EXPECT_STREQ(filter, "*.BMP;*.PCX;*.LBM;*.TGA;*.JPG;*.JPE;*.JPEG;*.PNG");
        EXPECT_EQ(filter[strlen(filter) + 1], '\0');
        EXPECT_EQ(browse_request.nFilterIndex, 1u);
        EXPECT_EQ(browse_request.hwndOwner, d);

        // An existing file is proposed as it is.
        SetDlgItemTextA(d, ID_IMAGE_FILE_NAME, exe);
        browse_answer = "/srv/pictures/sunset.jpg";
        user_click(d, ID_BROWSE_IMAGE);
        EXPECT_EQ(proposed_file, exe);
        EXPECT_STREQ(live_settings.ImageFileName, "/srv/pictures/sunset.jpg");
        EXPECT_EQ(item_text(d, ID_IMAGE_FILE_NAME), "/srv/pictures/sunset.jpg");
        user_click(d, ID_CANCEL);
    });
    set_open_file_hook(nullptr);
}

TEST_F(SettingsDialog, AboutBoxShowsTheLinkedLibraryAndTheSettingsName)
{
    strcpy(live_settings.settingsname, "");
    std::vector<std::string> seen;
    run_settings_dialog([&](HWND d, int template_id) {
        if (template_id == ABOUT_DIALOG) {
            EXPECT_STREQ(dialog_title(d), "About Lumivortex (version 0.95)");
            seen.push_back(item_text(d, ID_ALLEGRO_VERSION));
            seen.push_back(item_text(d, ID_ALLEGRO_BUILD));
            seen.push_back(item_text(d, ID_SETTINGS_NAME));
            seen.push_back(item_text(d, ID_JPEG_SUPPORT));
            EXPECT_TRUE(dialog_has_owner_window(d));
            user_press_key(d, KeyEscape);  // ignored by the box
            run_pending_events();
            EXPECT_NE(dialog_title(d), nullptr) << "Escape must not close the About box";
            if (seen.size() == 4) {
                user_close(d);  // the close box acts as "Cool"
                run_pending_events();
            } else {
                user_press_key(d, KeyReturn);  // "Cool" is the default button
            }
            EXPECT_FALSE(EndDialog(d, -2)) << "the box has ended itself";
            return;
        }
        user_click(d, ID_ABOUT);
        yes_no_answer = IDYES;
        user_click(d, ID_RESTORE_DEFAULTS);
        user_click(d, ID_ABOUT);
        user_click(d, ID_CANCEL);
    });
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0], "Built using Allegro 4.4.3");
    EXPECT_EQ(seen[1], "with the Unix build (Shared-build)");
    EXPECT_EQ(seen[2], "INI settings name: ");
    EXPECT_EQ(seen[3], "JPEG support: ENABLED");
    EXPECT_EQ(seen[6], "INI settings name: Lumivortex settings generated from hardcoded default settings");
}

std::string read_file(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

// The only test of this program that writes lumivort.ini (beside the test
// program), so parallel runs never share it.
TEST_F(SettingsDialog, OkWritesTheIniAndAFailedWriteKeepsTheDialogOpen)
{
    char exe[512];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    const std::string ini = std::string(exe).substr(0, std::string(exe).rfind('/') + 1) + "lumivort.ini";
    remove(ini.c_str());

    // A missing image file is worth a warning, and the settings are saved all the same.
    live_settings.ImageSource = ImageFile;
    strcpy(live_settings.ImageFileName, "/nowhere/missing.png");
    INT_PTR result = run_settings_dialog([](HWND d, int) {
        user_type(d, ID_GLOBAL_SPEED, "2.5");
        user_click(d, ID_RESTORE_DEFAULTS);  // answered Yes
        user_click(d, ID_IMAGE_FILE);
        user_type(d, ID_IMAGE_FILE_NAME, "/nowhere/missing.png");
        user_type(d, ID_GLOBAL_SPEED, "2.5");
        user_press_key(d, KeyReturn);  // Enter is OK
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(message_boxes.size(), 2u);
    EXPECT_EQ(message_boxes[1].title, "Just a friendly little warning");
    EXPECT_EQ(message_boxes[1].text, "The file does not exist\nEither change the file-name or change the image-source.");
    EXPECT_EQ(message_boxes[1].type, MB_ICONERROR | MB_OK);
    std::string written = read_file(ini);
    EXPECT_EQ(written.rfind("settingsname = Lumivortex settings generated from hardcoded default settings", 0), 0u)
        << written;
    EXPECT_NE(written.find("GlobalSpeed = 2.500000"), std::string::npos);
    EXPECT_NE(written.find("ImageSource = 5"), std::string::npos);
    EXPECT_NE(written.find("ImageFileName = /nowhere/missing.png"), std::string::npos);

    // The INI path is a folder now: nothing can be written there.
    remove(ini.c_str());
    ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
    reset_settings();
    bool open_after_ok = false;
    result = run_settings_dialog([&](HWND d, int) {
        user_type(d, ID_GLOBAL_SPEED, "4");
        user_click(d, ID_OK);
        open_after_ok = dialog_title(d) != nullptr;
        EXPECT_EQ(live_settings.GlobalSpeed, 4.0f) << "the edit is still there";
        user_click(d, ID_CANCEL);
    });
    rmdir(ini.c_str());
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(message_boxes.size(), 1u);
    EXPECT_EQ(message_boxes[0].title, "Gah!");
    EXPECT_EQ(message_boxes[0].text, "Couldn't save the settings to " + ini);
    EXPECT_EQ(message_boxes[0].type, MB_ICONERROR | MB_OK);
}

}  // namespace
