// The settings dialog's behaviour: which setting each widget edits, what
// each button does, and when controls are enabled. The window is GTK's
// (gtk_dialog/); this side speaks to it through plain hooks.
#include "dialog/settings_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialog/about_box.h"
#include "dialog/browse.h"
#include "dialog/control_states.h"
#include "dialog/dialog_preview.h"
#include "dialog/frame_rate_list.h"
#include "dialog/live_settings.h"
#include "dialog/mode_lists.h"
#include "dialog/number_fields.h"
#include "display/library_start.h"
#include "fullscreen/display_setup.h"
#include "gtk_dialog/message_box.h"
#include "gtk_dialog/settings_window.h"
#include "settings/ini_file.h"
#include "system/utf8_prefix.h"

struct SettingsDialog {
    SettingsWindow* window;
    Settings backup;  // taken when the dialog opens; Cancel gives it back
    const GFX_MODE_LIST* modes;
    ModeLists lists;
    FrameRateList frame_rates;
    DialogHost host;
    PreviewArea* preview_area;
    DialogPreview* preview;
};

// --- which widget edits which setting -----------------------------------------

struct FloatField {
    const char* id;
    float Settings::*field;
};
const FloatField FLOAT_FIELDS[] = {
    {"global_speed", &Settings::GlobalSpeed},         {"plasma_speed", &Settings::GlobalPlasmaSpeed},
    {"seed_multiplier", &Settings::GlobalPlasmaSeedMultiplier}, {"rise_time", &Settings::IntensityRiseTime},
    {"colour_speed", &Settings::GlobalPlasmaColourSpeed},
};

struct FileField {
    const char* id;
    char* (*field)(Settings* s);
};
const FileField FILE_FIELDS[] = {
    {"image_file", [](Settings* s) { return s->ImageFileName; }},
    {"palette_file", [](Settings* s) { return s->ExternalPaletteFileName; }},
};

struct Flag {
    const char* id;
    int32_t* (*field)(Settings* s);
};
const Flag FLAGS[] = {
    {"zoom", [](Settings* s) { return &s->ZoomImageToScreen; }},
    {"maintain_aspect", [](Settings* s) { return &s->MaintainAspectWhenZooming; }},
    {"expand_plasma", [](Settings* s) { return &s->ExpandPlasmaToFillScreen; }},
    {"confine_everything", [](Settings* s) { return &s->ConfineEverythingToSquare; }},
    {"full_intensity_wrap", [](Settings* s) { return &s->FullIntensityWrap; }},
    {"confine_lissajousses", [](Settings* s) { return &s->ConfineLissajoussesToSquare; }},
    {"rgb_red", [](Settings* s) { return &s->ColorSpaceFlags_RGB[0]; }},
    {"rgb_green", [](Settings* s) { return &s->ColorSpaceFlags_RGB[1]; }},
    {"rgb_blue", [](Settings* s) { return &s->ColorSpaceFlags_RGB[2]; }},
    {"hsv_hue", [](Settings* s) { return &s->ColorSpaceFlags_HSV[0]; }},
    {"hsv_saturation", [](Settings* s) { return &s->ColorSpaceFlags_HSV[1]; }},
    {"hsv_value", [](Settings* s) { return &s->ColorSpaceFlags_HSV[2]; }},
    {"hls_hue", [](Settings* s) { return &s->ColorSpaceFlags_HLS[0]; }},
    {"hls_lightness", [](Settings* s) { return &s->ColorSpaceFlags_HLS[1]; }},
    {"hls_saturation", [](Settings* s) { return &s->ColorSpaceFlags_HLS[2]; }},
};

// A radio group: its buttons stand for the values 1, 2, ...
struct Choice {
    const char* ids[5];
    int count;
    int32_t Settings::*field;
};
const Choice CHOICES[] = {
    {{"image_source_1", "image_source_2", "image_source_3", "image_source_4", "image_source_5"}, 5,
     &Settings::ImageSource},
    {{"image_res_source_1", "image_res_source_2"}, 2, &Settings::ImageResSource},
    {{"palette_source_1", "palette_source_2", "palette_source_3"}, 3, &Settings::PaletteSource},
    {{"funky_space_1", "funky_space_2", "funky_space_3"}, 3, &Settings::FunkyPaletteEffectColourSpace},
    {{"effect_space_1", "effect_space_2", "effect_space_3"}, 3, &Settings::UseColorSpace},
};

// Which widgets each enabling rule governs.
struct EnabledGroup {
    bool ControlStates::*state;
    std::vector<const char*> ids;
};
const EnabledGroup ENABLED_GROUPS[] = {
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

static const char RESTORE_TITLE[] = "Just a little warning";
static const char RESTORE_TEXT[] = "Restoring the default settings will overwrite the current settings. Continue?";
static const char TEST_FAILED_TEXT[] = "Something went wrong while testing the screensaver";

// --- putting the settings into the widgets ------------------------------------

static void show_enabled(SettingsDialog* d)
{
    ControlStates states = control_states(live_settings);
    for (const EnabledGroup& group : ENABLED_GROUPS)
        for (const char* id : group.ids)
            settings_window_set_enabled(d->window, id, states.*group.state);
}

// After every change of a setting.
static void settings_changed(SettingsDialog* d)
{
    show_enabled(d);
    if (d->preview)
        dialog_preview_settings_changed(d->preview);
}

static std::vector<std::string> entry_texts(const std::vector<ModeEntry>& entries)
{
    std::vector<std::string> texts;
    for (const ModeEntry& e : entries)
        texts.push_back(e.text);
    return texts;
}

static void show_mode_lists(SettingsDialog* d)
{
    settings_window_set_list(d->window, "resolution", entry_texts(d->lists.resolutions), d->lists.resolution);
    settings_window_set_list(d->window, "depth", entry_texts(d->lists.depths), d->lists.depth);
}

// Every widget from the live settings. Setting an entry's text stores it
// back as it is read, so a float comes back through its "%f" text.
static void fill_settings_dialog(SettingsDialog* d)
{
    Settings& s = live_settings;
    for (const FloatField& f : FLOAT_FIELDS)
        settings_window_set_text(d->window, f.id, float_field_text(s.*f.field).c_str());
    settings_window_set_text(d->window, "intensity", std::to_string(s.Intensity).c_str());
    for (const FileField& f : FILE_FIELDS)
        settings_window_set_text(d->window, f.id, f.field(&s));
    for (const Choice& c : CHOICES)
        settings_window_set_choice(d->window, c.ids, c.count, s.*c.field - 1);
    for (const Flag& f : FLAGS)
        settings_window_set_active(d->window, f.id, *f.field(&s) != 0);
    d->frame_rates = frame_rate_list(s.FrameRate);
    settings_window_set_list(d->window, "frame_rate", d->frame_rates.texts, d->frame_rates.selected);
    bool offered = fill_mode_lists(&d->lists, d->modes, &s);
    show_mode_lists(d);
    show_enabled(d);
    if (!offered)
        show_message(d->window, NO_MODES_TITLE, NO_MODES_TEXT, MessageErrorIcon);
}

// --- the buttons ----------------------------------------------------------------

static void pause_preview(SettingsDialog* d)
{
    if (d->preview)
        dialog_preview_pause(d->preview);
}

static void resume_preview(SettingsDialog* d)
{
    if (d->preview)
        dialog_preview_resume(d->preview);
}

static void press_ok(SettingsDialog* d)
{
    if (live_settings.ImageSource == ImageFile && !image_file_exists(live_settings.ImageFileName))
        show_message(d->window, MISSING_FILE_TITLE, MISSING_FILE_TEXT, MessageErrorIcon);
    // The preview's run lets nothing of the library's state reach the save.
    pause_preview(d);
    char path[FILE_NAME_SIZE];
    bool saved = false;
    if (start_library(false, false, nullptr)) {
        ini_file_path(path, sizeof path);
        saved = save_settings(&live_settings);
        allegro_exit();
    } else {
        snprintf(path, sizeof path, "%s", INI_FILE_NAME);
    }
    if (saved) {
        settings_window_end(d->window, 1);
        return;
    }
    // Nothing is lost: the dialog stays open with every edit, the file as it was.
    resume_preview(d);
    std::string text = std::string("Couldn't save the settings to ") + path;
    show_message(d->window, "Gah!", text.c_str(), MessageErrorIcon);
}

static void press_cancel(SettingsDialog* d)
{
    assign_settings(&live_settings, &d->backup);
    settings_window_end(d->window, 0);
}

static void press_restore_defaults(SettingsDialog* d)
{
    if (!ask_yes_no(d->window, RESTORE_TITLE, RESTORE_TEXT, MessageWarningIcon))
        return;
    assign_settings(&live_settings, &default_settings);
    fill_settings_dialog(d);
    settings_changed(d);
}

static void press_test(SettingsDialog* d)
{
    if (!d->host.run_test)
        return;
    pause_preview(d);
    int result = d->host.run_test();
    resume_preview(d);
    // The full-screen window took the keyboard; an X server without a window manager does not give it back.
    settings_window_present(d->window);
    if (result == -1)
        show_message(d->window, "Eek!", TEST_FAILED_TEXT, MessageNoIcon);
}

static void press_browse(SettingsDialog* d, const FileField& f)
{
    char chosen[FILE_NAME_SIZE];
    if (!browse_for_image(d->window, f.field(&live_settings), chosen))
        return;
    // A chooser may hand back a name the run would not find (a hidden file).
    if (!image_file_exists(chosen))
        show_message(d->window, MISSING_FILE_TITLE, MISSING_FILE_TEXT, MessageErrorIcon);
    settings_window_set_text(d->window, f.id, chosen);
}

// --- the hooks --------------------------------------------------------------------

static void text_changed(void* data, const char* id, const char* text)
{
    SettingsDialog* d = (SettingsDialog*)data;
    Settings& s = live_settings;
    for (const FloatField& f : FLOAT_FIELDS)
        if (strcmp(id, f.id) == 0)
            s.*f.field = read_float_field(text);
    for (const FileField& f : FILE_FIELDS)
        if (strcmp(id, f.id) == 0) {
            size_t n = utf8_prefix_length(text, FILE_NAME_SIZE - 1);
            memcpy(f.field(&s), text, n);
            f.field(&s)[n] = '\0';
        }
    if (strcmp(id, "intensity") == 0)
        s.Intensity = read_intensity_field(text);
    settings_changed(d);
}

static void toggled(void* data, const char* id, bool active)
{
    SettingsDialog* d = (SettingsDialog*)data;
    for (const Flag& f : FLAGS)
        if (strcmp(id, f.id) == 0)
            *f.field(&live_settings) = active ? 1 : 0;
    for (const Choice& c : CHOICES)
        for (int i = 0; i < c.count; i++)
            if (strcmp(id, c.ids[i]) == 0)
                live_settings.*c.field = i + 1;
    settings_changed(d);
}

static void chosen(void* data, const char* id, int index)
{
    SettingsDialog* d = (SettingsDialog*)data;
    if (strcmp(id, "resolution") == 0) {
        resolution_selected(&d->lists, d->modes, &live_settings, index);
    } else if (strcmp(id, "depth") == 0) {
        depth_selected(&d->lists, d->modes, &live_settings, index);
        show_mode_lists(d);
    } else if (strcmp(id, "frame_rate") == 0 && index >= 0 && index < (int)d->frame_rates.values.size()) {
        live_settings.FrameRate = d->frame_rates.values[(size_t)index];
    }
    settings_changed(d);
}

static void pressed(void* data, const char* id)
{
    SettingsDialog* d = (SettingsDialog*)data;
    std::string button = id;
    if (button == "ok")
        press_ok(d);
    else if (button == "cancel")
        press_cancel(d);
    else if (button == "restore_defaults")
        press_restore_defaults(d);
    else if (button == "test")
        press_test(d);
    else if (button == "about")
        show_about_box(d->window, live_settings);
    else if (button == "browse_image")
        press_browse(d, FILE_FIELDS[0]);
    else if (button == "browse_palette")
        press_browse(d, FILE_FIELDS[1]);
}

// A drop goes to whichever file field is enabled.
static void dropped(void* data, const char* path)
{
    SettingsDialog* d = (SettingsDialog*)data;
    ControlStates states = control_states(live_settings);
    // The field takes 259 characters of a dropped path.
    std::string name(path, utf8_prefix_length(path, FILE_NAME_SIZE - 2));
    if (states.image_file)
        settings_window_set_text(d->window, "image_file", name.c_str());
    else if (states.palette_file)
        settings_window_set_text(d->window, "palette_file", name.c_str());
}

// --- opening and closing ------------------------------------------------------------

int run_settings_dialog(unsigned long parent, const GFX_MODE_LIST* modes, const DialogHost& host)
{
    SettingsDialog d{};
    d.modes = modes;
    d.host = host;
    d.window = settings_window_new(parent, SettingsWindowHooks{&d, text_changed, toggled, chosen, pressed, dropped});
    if (!d.window)
        return -1;
    construct_settings(&d.backup);
    assign_settings(&d.backup, &live_settings);
    for (const FloatField& f : FLOAT_FIELDS)
        settings_window_limit_typing(d.window, f.id, NUMBER_FIELD_LIMIT, false);
    settings_window_limit_typing(d.window, "intensity", NUMBER_FIELD_LIMIT, true);
    for (const FileField& f : FILE_FIELDS)
        settings_window_limit_typing(d.window, f.id, FILE_NAME_SIZE - 1, false);
    // The preview reads the desktop before the dialog covers part of it.
    d.preview_area = preview_area_new(settings_window_widget(d.window, "preview"));
    d.preview = dialog_preview_start(d.preview_area, &live_settings);
    fill_settings_dialog(&d);
    int result = settings_window_run(d.window);
    dialog_preview_free(d.preview);
    preview_area_free(d.preview_area);
    settings_window_free(d.window);
    return result;
}

int configure_settings(unsigned long parent, const DialogHost& host)
{
    if (!start_library(true, true, &live_settings))
        return -1;
    GFX_MODE_LIST* modes = get_gfx_mode_list(FULL_SCREEN_DRIVER);
    // The list is plain memory of ours; the library is not needed meanwhile.
    allegro_exit();
    if (!modes)
        return -1;
    int shown = run_settings_dialog(parent, modes, host);
    destroy_gfx_mode_list(modes);
    return shown == -1 ? -1 : 0;
}
