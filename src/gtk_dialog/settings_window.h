// The settings window, built from its GtkBuilder description. Its widgets
// are named by their builder ids; what an edit means is the hooks' affair.
#pragma once

#include <string>
#include <vector>

struct SettingsWindow;
typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkWidget GtkWidget;

// What the window tells its owner. `id` is the builder id of the widget.
struct SettingsWindowHooks {
    void* data;
    // An entry's text changed, by typing or by settings_window_set_text.
    void (*text_changed)(void* data, const char* id, const char* text);
    // A check box the user toggled, or the radio button the user chose.
    void (*toggled)(void* data, const char* id, bool active);
    // The entry the user picked in a drop-down list.
    void (*chosen)(void* data, const char* id, int index);
    // A push button; Enter presses "ok", Escape and the close box "cancel".
    void (*pressed)(void* data, const char* id);
    // The first local file of a drop on either file field.
    void (*dropped)(void* data, const char* path);
};

// A drop of text/uri-list on a file field; the dropped hook sees its first local file.
void settings_window_take_uri_list(SettingsWindow* window, const char* uri_list);

// Typing into these entries stops at this many characters.
const int NUMBER_ENTRY_LIMIT = 12;

// Null without a display. `parent` is an X window id to stay above (0: none).
SettingsWindow* settings_window_new(unsigned long parent, const SettingsWindowHooks& hooks);
void settings_window_free(SettingsWindow* window);

// Shows the window and runs until settings_window_end; returns its result.
int settings_window_run(SettingsWindow* window);
void settings_window_end(SettingsWindow* window, int result);
// Raises the window and gives it the keyboard again (after a full-screen run).
void settings_window_present(SettingsWindow* window);
// Whether the window is shown and not yet ended.
bool settings_window_open(const SettingsWindow* window);

// Sets an entry's whole text; the text_changed hook sees it, as on typing.
void settings_window_set_text(SettingsWindow* window, const char* id, const char* text);
// Up to `limit` characters typed (0: no limit); digits only when asked.
void settings_window_limit_typing(SettingsWindow* window, const char* id, int limit, bool digits_only);
// A check box; the hooks do not see it.
void settings_window_set_active(SettingsWindow* window, const char* id, bool active);
// A radio group: the button `ids[chosen]` is shown chosen, or none when
// `chosen` is outside the group. The hooks do not see it.
void settings_window_set_choice(SettingsWindow* window, const char* const* ids, int count, int chosen);
void settings_window_set_enabled(SettingsWindow* window, const char* id, bool enabled);
// A drop-down list's entries and its selection (-1: none); the hooks do not see it.
void settings_window_set_list(SettingsWindow* window, const char* id, const std::vector<std::string>& texts,
                              int selected);

// The builder behind a window, for tests; a widget of it (the preview's drawing area).
GtkBuilder* settings_window_builder(SettingsWindow* window);
GtkWidget* settings_window_widget(SettingsWindow* window, const char* id);
// The settings window a builder belongs to (null for another builder).
SettingsWindow* settings_window_of(GtkBuilder* builder);

// Called once each window of the dialog is shown (the About box too), from
// inside its loop: tests drive the widgets there.
using WindowShownHook = void (*)(GtkBuilder* builder, const char* window_id, void* data);
void set_window_shown_hook(WindowShownHook hook, void* data);
void call_window_shown_hook(GtkBuilder* builder, const char* window_id);
