// The settings dialog's behaviour: which setting each widget edits, what
// each button does, and when controls are enabled. The window is GTK's
// (gtk_dialog/settings_dialog.ui): its signals name the handlers below, and
// each widget carries the table entry it edits, bound once when it is made.
#include "dialog/settings_dialog.h"

#include <cstring>
#include <gtk/gtk.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialog/about_box.h"
#include "dialog/browse.h"
#include "dialog/control_states.h"
#include "dialog/dialog_preview.h"
#include "dialog/frame_rate_list.h"
#include "dialog/mode_lists.h"
#include "dialog/number_fields.h"
#include "display/library_start.h"
#include "fullscreen/display_setup.h"
#include "gtk_dialog/message_box.h"
#include "gtk_dialog/settings_window.h"
#include "settings/ini_file.h"
#include "system/utf8_prefix.h"

struct SettingsDialog {
    Settings* settings;  // what the widgets edit: the program's
    SettingsWindow* window;
    Settings backup;  // taken when the dialog opens; Cancel gives it back
    const GFX_MODE_LIST* modes;
    ModeLists lists;
    FrameRateList frame_rates;
    DialogHost host;
    PreviewArea* preview_area;
    DialogPreview* preview;
    // The widgets each enabling rule governs, looked up once.
    std::vector<std::pair<bool ControlStates::*, GtkWidget*>> governed;
};

// --- which widget edits which setting -----------------------------------------

struct FloatField {
    static constexpr char KEY[] = "lv-float-field";
    const char* id;
    float Settings::*field;
};
const FloatField FLOAT_FIELDS[] = {
    {"global_speed", &Settings::GlobalSpeed},         {"plasma_speed", &Settings::GlobalPlasmaSpeed},
    {"seed_multiplier", &Settings::GlobalPlasmaSeedMultiplier}, {"rise_time", &Settings::IntensityRiseTime},
    {"colour_speed", &Settings::GlobalPlasmaColourSpeed},
};

const char INTENSITY_FIELD[] = "intensity";

// A file's name, its Browse button, and the rule that enables both.
struct FileField {
    static constexpr char KEY[] = "lv-file-field";
    const char* id;
    const char* browse_id;
    char* (*field)(Settings* s);
    bool ControlStates::*enabled;
};
const FileField FILE_FIELDS[] = {
    {"image_file", "browse_image", [](Settings* s) { return s->ImageFileName; }, &ControlStates::image_file},
    {"palette_file", "browse_palette", [](Settings* s) { return s->ExternalPaletteFileName; },
     &ControlStates::palette_file},
};

struct Flag {
    static constexpr char KEY[] = "lv-flag";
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
    static constexpr char KEY[] = "lv-choice";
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
// The value a radio button stands for, beside its group.
const char CHOICE_VALUE_KEY[] = "lv-choice-value";

const char RESOLUTION_LIST[] = "resolution";
const char DEPTH_LIST[] = "depth";
const char FRAME_RATE_LIST[] = "frame_rate";
const char PREVIEW_AREA[] = "preview";

// Which widgets each enabling rule governs.
struct EnabledGroup {
    bool ControlStates::*state;
    std::vector<const char*> ids;
};
const EnabledGroup ENABLED_GROUPS[] = {
    {&ControlStates::image_file, {"image_file", "browse_image"}},
    {&ControlStates::resolution_lists, {RESOLUTION_LIST, DEPTH_LIST}},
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
    ControlStates states = control_states(*d->settings);
    for (const auto& [state, widget] : d->governed)
        gtk_widget_set_sensitive(widget, states.*state);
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
    settings_window_set_list(d->window, RESOLUTION_LIST, entry_texts(d->lists.resolutions), d->lists.resolution);
    settings_window_set_list(d->window, DEPTH_LIST, entry_texts(d->lists.depths), d->lists.depth);
}

// What an entry picked in each drop-down list does.
struct ListChoice {
    static constexpr char KEY[] = "lv-list-choice";
    const char* id;
    void (*chosen)(SettingsDialog* d, int index);
};
const ListChoice LIST_CHOICES[] = {
    {RESOLUTION_LIST,
     [](SettingsDialog* d, int index) { resolution_selected(&d->lists, d->modes, d->settings, index); }},
    // A depth has resolutions of its own.
    {DEPTH_LIST,
     [](SettingsDialog* d, int index) {
         depth_selected(&d->lists, d->modes, d->settings, index);
         show_mode_lists(d);
     }},
    {FRAME_RATE_LIST,
     [](SettingsDialog* d, int index) {
         if (index < (int)d->frame_rates.values.size())
             d->settings->FrameRate = d->frame_rates.values[(size_t)index];
     }},
};

// Every widget from the live settings. Setting an entry's text stores it
// back as it is read, so a float comes back through its "%f" text.
static void fill_settings_dialog(SettingsDialog* d)
{
    Settings& s = *d->settings;
    for (const FloatField& f : FLOAT_FIELDS)
        settings_window_set_text(d->window, f.id, float_field_text(s.*f.field).c_str());
    settings_window_set_text(d->window, INTENSITY_FIELD, std::to_string(s.Intensity).c_str());
    for (const FileField& f : FILE_FIELDS)
        settings_window_set_text(d->window, f.id, f.field(&s));
    for (const Choice& c : CHOICES)
        settings_window_set_choice(d->window, c.ids, c.count, s.*c.field - 1);
    for (const Flag& f : FLAGS)
        settings_window_set_active(d->window, f.id, *f.field(&s) != 0);
    d->frame_rates = frame_rate_list(s.FrameRate);
    settings_window_set_list(d->window, FRAME_RATE_LIST, d->frame_rates.texts, d->frame_rates.selected);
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
    if (d->settings->ImageSource == ImageFile && !image_file_exists(d->settings->ImageFileName))
        show_message(d->window, MISSING_FILE_TITLE, MISSING_FILE_TEXT, MessageErrorIcon);
    // The preview's run lets nothing of the library's state reach the save.
    pause_preview(d);
    char path[FILE_NAME_SIZE];
    bool saved = false;
    if (start_library(false, false, nullptr)) {
        ini_file_path(path, sizeof path);
        saved = save_settings(d->settings);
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
    assign_settings(d->settings, &d->backup);
    settings_window_end(d->window, 0);
}

static void press_browse(SettingsDialog* d, const FileField& f)
{
    char chosen[FILE_NAME_SIZE];
    if (!browse_for_image(d->window, f.field(d->settings), chosen))
        return;
    // A chooser may hand back a name the run would not find (a hidden file).
    if (!image_file_exists(chosen))
        show_message(d->window, MISSING_FILE_TITLE, MISSING_FILE_TEXT, MessageErrorIcon);
    settings_window_set_text(d->window, f.id, chosen);
}

// --- each widget and the entry it edits -------------------------------------------

// Each table's entries under a key of their own: a handler never reads another table's entry.
template <typename Entry>
static void bind(SettingsDialog* d, const char* id, const Entry* entry)
{
    if (GObject* o = settings_window_object(d->window, id))
        g_object_set_data(o, Entry::KEY, (gpointer)entry);
}

template <typename Entry>
static const Entry* bound(gpointer widget)
{
    const Entry* entry = (const Entry*)g_object_get_data(G_OBJECT(widget), Entry::KEY);
    if (!entry)
        g_critical("widget \"%s\" has no %s", gtk_buildable_get_name(GTK_BUILDABLE(widget)), Entry::KEY);
    return entry;
}

static void bind_widgets(SettingsDialog* d)
{
    for (const FloatField& f : FLOAT_FIELDS) {
        bind(d, f.id, &f);
        settings_window_limit_typing(d->window, f.id, NUMBER_FIELD_LIMIT, false);
    }
    settings_window_limit_typing(d->window, INTENSITY_FIELD, NUMBER_FIELD_LIMIT, true);
    for (const FileField& f : FILE_FIELDS) {
        bind(d, f.id, &f);
        bind(d, f.browse_id, &f);
        settings_window_limit_typing(d->window, f.id, FILE_NAME_SIZE - 1, false);
        settings_window_take_drops(d->window, f.id);
    }
    for (const Flag& f : FLAGS)
        bind(d, f.id, &f);
    for (const ListChoice& l : LIST_CHOICES)
        bind(d, l.id, &l);
    for (const Choice& c : CHOICES)
        for (int i = 0; i < c.count; i++) {
            bind(d, c.ids[i], &c);
            if (GObject* o = settings_window_object(d->window, c.ids[i]))
                g_object_set_data(o, CHOICE_VALUE_KEY, GINT_TO_POINTER(i + 1));
        }
    for (const EnabledGroup& group : ENABLED_GROUPS)
        for (const char* id : group.ids)
            if (GObject* o = settings_window_object(d->window, id))
                d->governed.emplace_back(group.state, GTK_WIDGET(o));
}

// --- the handlers the window's description names ----------------------------------

static void float_field_changed(GtkEntry* entry, SettingsDialog* d)
{
    if (const FloatField* f = bound<FloatField>(entry)) {
        d->settings->*f->field = read_float_field(gtk_entry_get_text(entry));
        settings_changed(d);
    }
}

static void intensity_changed(GtkEntry* entry, SettingsDialog* d)
{
    d->settings->Intensity = read_intensity_field(gtk_entry_get_text(entry));
    settings_changed(d);
}

static void file_name_changed(GtkEntry* entry, SettingsDialog* d)
{
    if (const FileField* f = bound<FileField>(entry)) {
        const char* text = gtk_entry_get_text(entry);
        size_t n = utf8_prefix_length(text, FILE_NAME_SIZE - 1);
        memcpy(f->field(d->settings), text, n);
        f->field(d->settings)[n] = '\0';
        settings_changed(d);
    }
}

static void flag_toggled(GtkToggleButton* check, SettingsDialog* d)
{
    if (const Flag* f = bound<Flag>(check)) {
        *f->field(d->settings) = gtk_toggle_button_get_active(check) ? 1 : 0;
        settings_changed(d);
    }
}

// "clicked" reaches a radio button even when it is already the group's
// active one, which matters while the group shows no choice.
static void choice_clicked(GtkToggleButton* button, SettingsDialog* d)
{
    if (!gtk_toggle_button_get_active(button))
        return;
    if (const Choice* c = bound<Choice>(button)) {
        d->settings->*c->field = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), CHOICE_VALUE_KEY));
        settings_changed(d);
    }
}

static void list_chosen(GtkComboBox* list, SettingsDialog* d)
{
    int index = gtk_combo_box_get_active(list);
    if (index < 0)
        return;
    if (const ListChoice* l = bound<ListChoice>(list)) {
        l->chosen(d, index);
        settings_changed(d);
    }
}

static void browse_clicked(GtkButton* button, SettingsDialog* d)
{
    if (const FileField* f = bound<FileField>(button))
        press_browse(d, *f);
}

static void test_clicked(GtkButton*, SettingsDialog* d)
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

static void about_clicked(GtkButton*, SettingsDialog* d) { show_about_box(d->window, *d->settings); }

static void restore_defaults_clicked(GtkButton*, SettingsDialog* d)
{
    if (!ask_yes_no(d->window, RESTORE_TITLE, RESTORE_TEXT, MessageWarningIcon))
        return;
    assign_settings(d->settings, &default_settings);
    fill_settings_dialog(d);
    settings_changed(d);
}

// OK (Enter in a field) and Cancel (Escape, the close box).
static void settings_response(GtkDialog*, gint response, SettingsDialog* d)
{
    if (response == GTK_RESPONSE_OK)
        press_ok(d);
    else if (response == GTK_RESPONSE_CANCEL || response == GTK_RESPONSE_DELETE_EVENT)
        press_cancel(d);
}

const SignalHandler HANDLERS[] = {
    {"float_field_changed", G_CALLBACK(float_field_changed)},
    {"intensity_changed", G_CALLBACK(intensity_changed)},
    {"file_name_changed", G_CALLBACK(file_name_changed)},
    {"flag_toggled", G_CALLBACK(flag_toggled)},
    {"choice_clicked", G_CALLBACK(choice_clicked)},
    {"list_chosen", G_CALLBACK(list_chosen)},
    {"browse_clicked", G_CALLBACK(browse_clicked)},
    {"test_clicked", G_CALLBACK(test_clicked)},
    {"about_clicked", G_CALLBACK(about_clicked)},
    {"restore_defaults_clicked", G_CALLBACK(restore_defaults_clicked)},
    {"settings_response", G_CALLBACK(settings_response)},
};

// A drop goes to whichever file field is enabled.
static void dropped(void* data, const char* path)
{
    SettingsDialog* d = (SettingsDialog*)data;
    ControlStates states = control_states(*d->settings);
    // The field takes 259 characters of a dropped path.
    std::string name(path, utf8_prefix_length(path, FILE_NAME_SIZE - 2));
    for (const FileField& f : FILE_FIELDS)
        if (states.*f.enabled) {
            settings_window_set_text(d->window, f.id, name.c_str());
            return;
        }
}

// --- opening and closing ------------------------------------------------------------

int run_settings_dialog(unsigned long parent, Settings* settings, const GFX_MODE_LIST* modes, const DialogHost& host)
{
    SettingsDialog d{};
    d.settings = settings;
    d.modes = modes;
    d.host = host;
    d.window = settings_window_new(parent, SettingsWindowBinding{&d, HANDLERS, std::size(HANDLERS), dropped});
    if (!d.window)
        return -1;
    construct_settings(&d.backup);
    assign_settings(&d.backup, settings);
    bind_widgets(&d);
    // The preview reads the desktop before the dialog covers part of it.
    d.preview_area = preview_area_new(GTK_WIDGET(settings_window_object(d.window, PREVIEW_AREA)));
    d.preview = dialog_preview_start(d.preview_area, settings);
    fill_settings_dialog(&d);
    int result = settings_window_run(d.window);
    dialog_preview_free(d.preview);
    preview_area_free(d.preview_area);
    settings_window_free(d.window);
    return result;
}

int configure_settings(unsigned long parent, Settings* settings, const DialogHost& host)
{
    if (!start_library(true, true, settings))
        return -1;
    GFX_MODE_LIST* modes = get_gfx_mode_list(FULL_SCREEN_DRIVER);
    // The list is plain memory of ours; the library is not needed meanwhile.
    allegro_exit();
    if (!modes)
        return -1;
    int shown = run_settings_dialog(parent, settings, modes, host);
    destroy_gfx_mode_list(modes);
    return shown == -1 ? -1 : 0;
}
