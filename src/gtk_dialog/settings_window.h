// The settings window: a GtkDialog built from its GtkBuilder description,
// whose signals name their handlers. The owner supplies the handlers; what
// an edit means is its affair.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SettingsWindow;
typedef struct _GObject GObject;
typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkWidget GtkWidget;
typedef void (*GCallback)(void);

// A handler the description names, and the function that handles it.
struct SignalHandler {
    const char* name;
    GCallback callback;
};

// How the window is bound to its owner.
struct SettingsWindowBinding {
    // Every handler gets this as its data.
    void* owner;
    const SignalHandler* handlers;
    size_t handler_count;
    // The first local file of a drop on the window or on a field that takes drops.
    void (*dropped)(void* owner, const char* path);
};

// Null without a display. `parent` is an X window id to stay above (0: none).
SettingsWindow* settings_window_new(unsigned long parent, const SettingsWindowBinding& binding);
void settings_window_free(SettingsWindow* window);

// A widget of the window by its builder id.
GObject* settings_window_object(SettingsWindow* window, const char* id);

// Shows the window and runs it as a modal dialog until settings_window_end,
// whose result it returns. A response that does not end it (a failed save)
// leaves it running.
int settings_window_run(SettingsWindow* window);
void settings_window_end(SettingsWindow* window, int result);
// Raises the window and gives it the keyboard again (after a full-screen run).
void settings_window_present(SettingsWindow* window);
// Whether the window is shown and not yet ended.
bool settings_window_open(const SettingsWindow* window);

// A drop of text/uri-list; the dropped hook sees its first local file.
void settings_window_take_uri_list(SettingsWindow* window, const char* uri_list);
// Files dropped on this entry go to the dropped hook rather than into its text.
void settings_window_take_drops(SettingsWindow* window, const char* id);

// Setting widgets by their builder ids. The owner's handlers see none of it
// but an entry's "changed", which it emits as typing does.
// An entry's whole text, past any typing limit.
void settings_window_set_text(SettingsWindow* window, const char* id, const char* text);
// Up to `limit` characters typed (0: no limit); digits only when asked.
void settings_window_limit_typing(SettingsWindow* window, const char* id, int limit, bool digits_only);
// A check box.
void settings_window_set_active(SettingsWindow* window, const char* id, bool active);
// A radio group: the button `ids[chosen]` is shown chosen, or none when
// `chosen` is outside the group.
void settings_window_set_choice(SettingsWindow* window, const char* const* ids, int count, int chosen);
// A drop-down list's entries and its selection (-1: none).
void settings_window_set_list(SettingsWindow* window, const char* id, const std::vector<std::string>& texts,
                              int selected);

// The settings window a builder belongs to (null for another builder).
SettingsWindow* settings_window_of(GtkBuilder* builder);

// Called once each window of the dialog is shown (the About box too), from
// inside its loop: tests drive the widgets there.
using WindowShownHook = void (*)(GtkBuilder* builder, const char* window_id, void* data);
void set_window_shown_hook(WindowShownHook hook, void* data);
void call_window_shown_hook(GtkBuilder* builder, const char* window_id);
