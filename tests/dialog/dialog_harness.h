// Runs the settings dialog in this process on a private Xvfb and drives its
// widgets by their builder ids. Message boxes and the file chooser are
// answered by the harness and recorded.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>
#include <vector>

#include "program/live_settings.h"
#include "dialog/settings_dialog.h"
#include "gtk_dialog/gtk_start.h"
#include "gtk_dialog/message_box.h"
#include "gtk_dialog/settings_window.h"
#include "settings/settings.h"
#include "xvfb_server.h"

inline std::vector<MessageRequest> message_boxes;
inline bool yes_no_answer = true;

inline bool answer_message_box(const MessageRequest& request)
{
    message_boxes.push_back(request);
    return yes_no_answer;
}

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = new XvfbServer();
        ASSERT_TRUE(server->ok());
        setenv("DISPLAY", server->display.c_str(), 1);
        // The configuration role has run the library once before the dialog opens.
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        allegro_exit();
        ASSERT_TRUE(start_gtk());
        set_message_hook(answer_message_box);
    }
    void TearDown() override { delete server; }
    XvfbServer* server = nullptr;
};

inline ::testing::Environment* const display_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A mode list of our own, sorted as the driver sorts it.
struct ModeList {
    std::vector<GFX_MODE> modes;
    GFX_MODE_LIST list{};
    explicit ModeList(std::vector<GFX_MODE> m) : modes(std::move(m))
    {
        list.num_modes = (int)modes.size();
        list.mode = modes.empty() ? nullptr : modes.data();
    }
};

inline ModeList& desktop_modes()
{
    static ModeList modes({{640, 480, 8}, {640, 480, 16}, {640, 480, 32}, {1024, 768, 8}, {1024, 768, 16},
                           {1024, 768, 32}});
    return modes;
}

inline void run_pending_events()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

inline GtkWidget* widget(GtkBuilder* b, const char* id)
{
    GObject* o = gtk_builder_get_object(b, id);
    EXPECT_NE(o, nullptr) << id;
    return GTK_WIDGET(o);
}

inline std::string text(GtkBuilder* b, const char* id) { return gtk_entry_get_text(GTK_ENTRY(widget(b, id))); }
inline bool enabled(GtkBuilder* b, const char* id) { return gtk_widget_get_sensitive(widget(b, id)); }

// A radio button of a group that shows no choice is not checked.
inline bool is_checked(GtkBuilder* b, const char* id)
{
    GtkToggleButton* t = GTK_TOGGLE_BUTTON(widget(b, id));
    return gtk_toggle_button_get_active(t) && !gtk_toggle_button_get_inconsistent(t);
}

// A click reaches only an enabled widget, as a person's does.
inline bool click(GtkBuilder* b, const char* id)
{
    GtkWidget* w = widget(b, id);
    if (!gtk_widget_is_sensitive(w))
        return false;
    gtk_button_clicked(GTK_BUTTON(w));
    return true;
}

// Empties the entry and types the text character by character.
inline bool type(GtkBuilder* b, const char* id, const char* typed)
{
    GtkWidget* w = widget(b, id);
    if (!gtk_widget_is_sensitive(w))
        return false;
    gtk_editable_delete_text(GTK_EDITABLE(w), 0, -1);
    gint position = 0;
    for (const char* p = typed; *p; p++) {
        position = gtk_editable_get_position(GTK_EDITABLE(w));
        gtk_editable_insert_text(GTK_EDITABLE(w), p, 1, &position);
        gtk_editable_set_position(GTK_EDITABLE(w), position);
    }
    return true;
}

inline void choose_entry(GtkBuilder* b, const char* id, int index)
{
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget(b, id)), index);
}

inline std::vector<std::string> list_texts(GtkBuilder* b, const char* id)
{
    std::vector<std::string> texts;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget(b, id)));
    GtkTreeIter it;
    for (bool ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
        gchar* t = nullptr;
        gtk_tree_model_get(model, &it, 0, &t, -1);
        texts.push_back(t ? t : "");
        g_free(t);
    }
    return texts;
}

inline std::string selected_text(GtkBuilder* b, const char* id)
{
    gchar* t = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget(b, id)));
    std::string s = t ? t : "";
    g_free(t);
    return s;
}

// A button that a key activated shows pressed until GTK clicks it: at once
// when it had the keyboard, else a moment later.
inline bool key_activation_pending(GtkWindow* window)
{
    for (GtkWidget* w : {gtk_window_get_default_widget(window), gtk_window_get_focus(window)})
        if (w && GTK_IS_BUTTON(w) && (gtk_widget_get_state_flags(w) & GTK_STATE_FLAG_ACTIVE))
            return true;
    return false;
}

// A key pressed and let go while `window_id` has the keyboard, as the
// keyboard sends it (GTK's key bindings match the key's code, not its
// symbol), and what it set off done.
inline void press_key(GtkBuilder* b, const char* window_id, guint keyval)
{
    GtkWidget* window = widget(b, window_id);
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        if (count > 0) {
            event->key.hardware_keycode = (guint16)keys[0].keycode;
            event->key.group = (guint8)keys[0].group;
        }
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
        run_pending_events();
    }
    g_free(keys);
    for (gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
         key_activation_pending(GTK_WINDOW(window)) && g_get_monotonic_time() < end;) {
        g_usleep(1000);
        run_pending_events();
    }
}

// The window manager's close box.
inline void close_window(GtkBuilder* b, const char* window_id)
{
    GtkWidget* window = widget(b, window_id);
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
    run_pending_events();
}

// What a test does once a window of the dialog is on screen.
using DialogBody = std::function<void(GtkBuilder* b, const std::string& window_id)>;

inline void call_body(GtkBuilder* b, const char* window_id, void* data)
{
    (*(DialogBody*)data)(b, window_id);
    // A settings window the body left open is closed, so a failing test cannot hang.
    if (SettingsWindow* w = settings_window_of(b))
        settings_window_end(w, -2);
}

// Opens the settings dialog over the live settings and the given modes: 1 after OK, 0 after Cancel.
inline int run_dialog(DialogBody body, ModeList& modes = desktop_modes(), int (*run_test)() = nullptr)
{
    message_boxes.clear();
    set_window_shown_hook(call_body, &body);
    int result = run_settings_dialog(0, &live_settings, &modes.list, DialogHost{run_test});
    set_window_shown_hook(nullptr, nullptr);
    return result;
}

inline void reset_settings()
{
    assign_settings(&live_settings, &default_settings);
    yes_no_answer = true;
}
