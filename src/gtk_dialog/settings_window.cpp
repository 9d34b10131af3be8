// The settings window: its widgets from the GtkBuilder description, their
// signals turned into the owner's hooks, and its own modal loop.
#include "gtk_dialog/settings_window.h"

#include <cstring>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/gtk_start.h"

struct SettingsWindow {
    GtkBuilder* builder;
    GtkWidget* window;
    SettingsWindowHooks hooks;
    GMainLoop* loop;
    int result;
    bool open;
    // Above 0 while the owner sets widgets: radio buttons, check boxes and
    // lists then tell nothing, and typing limits do not cut the text.
    int quiet;
    guint shown_idle;  // the shown hook's call, until it runs
};

static const char WINDOW_KEY[] = "lv-settings-window";

static const char* widget_id(gpointer widget) { return gtk_buildable_get_name(GTK_BUILDABLE(widget)); }

static void entry_changed(GtkEditable* entry, SettingsWindow* w)
{
    if (w->hooks.text_changed)
        w->hooks.text_changed(w->hooks.data, widget_id(entry), gtk_entry_get_text(GTK_ENTRY(entry)));
}

// Typing limits: the count of characters and, for some entries, digits only.
static const char LIMIT_KEY[] = "lv-typing-limit";
static const char DIGITS_KEY[] = "lv-digits-only";

static void entry_insert_text(GtkEditable* entry, const gchar* text, gint length, gint* position, SettingsWindow* w)
{
    if (w->quiet > 0)
        return;
    int limit = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(entry), LIMIT_KEY));
    bool digits_only = g_object_get_data(G_OBJECT(entry), DIGITS_KEY) != nullptr;
    if (limit == 0 && !digits_only)
        return;
    if (length < 0)
        length = (gint)strlen(text);
    long room = limit > 0 ? limit - (long)g_utf8_strlen(gtk_entry_get_text(GTK_ENTRY(entry)), -1) : G_MAXINT;
    std::string kept;
    for (const gchar* p = text; p < text + length && room > 0; p = g_utf8_next_char(p)) {
        if (digits_only && !g_ascii_isdigit(*p))
            continue;
        kept.append(p, g_utf8_next_char(p) - p);
        room--;
    }
    if (kept.size() == (size_t)length)
        return;
    if (!kept.empty()) {
        g_signal_handlers_block_by_func(entry, (gpointer)entry_insert_text, w);
        gtk_editable_insert_text(entry, kept.data(), (gint)kept.size(), position);
        g_signal_handlers_unblock_by_func(entry, (gpointer)entry_insert_text, w);
    }
    g_signal_stop_emission_by_name(entry, "insert-text");
}

static void set_group_inconsistent(GtkRadioButton* button, bool inconsistent)
{
    for (GSList* b = gtk_radio_button_get_group(button); b; b = b->next)
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(b->data), inconsistent);
}

// "clicked" reaches a radio button even when it is already the group's
// active one, which matters while the group shows no choice.
static void radio_clicked(GtkToggleButton* button, SettingsWindow* w)
{
    if (w->quiet > 0 || !gtk_toggle_button_get_active(button))
        return;
    set_group_inconsistent(GTK_RADIO_BUTTON(button), false);
    if (w->hooks.toggled)
        w->hooks.toggled(w->hooks.data, widget_id(button), true);
}

static void check_toggled(GtkToggleButton* button, SettingsWindow* w)
{
    if (w->quiet == 0 && w->hooks.toggled)
        w->hooks.toggled(w->hooks.data, widget_id(button), gtk_toggle_button_get_active(button));
}

static void list_changed(GtkComboBox* list, SettingsWindow* w)
{
    int index = gtk_combo_box_get_active(list);
    if (w->quiet == 0 && index >= 0 && w->hooks.chosen)
        w->hooks.chosen(w->hooks.data, widget_id(list), index);
}

static void press(SettingsWindow* w, const char* id)
{
    if (w->hooks.pressed)
        w->hooks.pressed(w->hooks.data, id);
}

static void button_clicked(GtkButton* button, SettingsWindow* w) { press(w, widget_id(button)); }

static gboolean window_deleted(GtkWidget*, GdkEvent*, SettingsWindow* w)
{
    press(w, "cancel");
    return TRUE;  // the owner ends the window
}

// Escape is Cancel; Enter is OK, except on a push button, which it presses.
static gboolean window_key_pressed(GtkWidget* window, GdkEventKey* event, SettingsWindow* w)
{
    if (event->keyval == GDK_KEY_Escape) {
        press(w, "cancel");
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus))
            return FALSE;
        press(w, "ok");
        return TRUE;
    }
    return FALSE;
}

// A drop of files: on the window, or on a file field, which would otherwise
// take the list as text (this handler runs before the entry's own).
static void files_dropped(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                          guint time, SettingsWindow* w)
{
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris)
        return;  // plain text for an entry
    std::string list;
    for (gchar** uri = uris; *uri; uri++)
        list += std::string(*uri) + "\r\n";
    g_strfreev(uris);
    settings_window_take_uri_list(w, list.c_str());
    gtk_drag_finish(context, TRUE, FALSE, time);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
}

void settings_window_take_uri_list(SettingsWindow* w, const char* uri_list)
{
    gchar** uris = g_uri_list_extract_uris(uri_list);
    // The first file only; one that is not local has no path to take.
    gchar* path = uris && uris[0] ? g_filename_from_uri(uris[0], nullptr, nullptr) : nullptr;
    if (path && w->hooks.dropped)
        w->hooks.dropped(w->hooks.data, path);
    g_free(path);
    g_strfreev(uris);
}

// GTK relates a label to its mnemonic widget but leaves the widget's own
// name empty, which is what screen readers announce for an entry.
static void name_after_label(GObject* object)
{
    GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(object));
    if (!target)
        return;
    AtkObject* accessible = gtk_widget_get_accessible(target);
    const char* name = atk_object_get_name(accessible);
    if (!name || !*name)
        atk_object_set_name(accessible, gtk_label_get_text(GTK_LABEL(object)));
}

static void connect_widget(GObject* object, SettingsWindow* w)
{
    if (GTK_IS_LABEL(object))
        name_after_label(object);
    if (!GTK_IS_BUILDABLE(object) || !widget_id(object))
        return;
    if (GTK_IS_ENTRY(object)) {
        g_signal_connect(object, "changed", G_CALLBACK(entry_changed), w);
        g_signal_connect(object, "insert-text", G_CALLBACK(entry_insert_text), w);
    } else if (GTK_IS_RADIO_BUTTON(object)) {
        g_signal_connect(object, "clicked", G_CALLBACK(radio_clicked), w);
    } else if (GTK_IS_TOGGLE_BUTTON(object)) {
        g_signal_connect(object, "toggled", G_CALLBACK(check_toggled), w);
    } else if (GTK_IS_BUTTON(object)) {
        g_signal_connect(object, "clicked", G_CALLBACK(button_clicked), w);
    } else if (GTK_IS_COMBO_BOX(object)) {
        g_signal_connect(object, "changed", G_CALLBACK(list_changed), w);
    }
}

// Stays above the window the command line named, when X11 knows it.
static void stay_above(GtkWidget* window, unsigned long parent)
{
    GdkDisplay* display = gtk_widget_get_display(window);
    if (!parent || !GDK_IS_X11_DISPLAY(display))
        return;
    gtk_widget_realize(window);
    gdk_x11_display_error_trap_push(display);
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, (Window)parent);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (foreign) {
        gdk_window_set_transient_for(gtk_widget_get_window(window), foreign);
        g_object_unref(foreign);
    }
}

SettingsWindow* settings_window_new(unsigned long parent, const SettingsWindowHooks& hooks)
{
    if (!start_gtk())
        return nullptr;
    GtkBuilder* builder = dialog_builder("settings_window");
    if (!builder)
        return nullptr;
    SettingsWindow* w = new SettingsWindow{builder, GTK_WIDGET(gtk_builder_get_object(builder, "settings_window")),
                                           hooks, g_main_loop_new(nullptr, FALSE), 0, false, 0, 0};
    g_object_set_data(G_OBJECT(builder), WINDOW_KEY, w);
    GSList* objects = gtk_builder_get_objects(builder);
    for (GSList* o = objects; o; o = o->next)
        connect_widget(G_OBJECT(o->data), w);
    g_slist_free(objects);
    g_signal_connect(w->window, "delete-event", G_CALLBACK(window_deleted), w);
    g_signal_connect(w->window, "key-press-event", G_CALLBACK(window_key_pressed), w);

    // Files may be dropped anywhere on the window, the two file fields included.
    static const GtkTargetEntry URI_LIST = {(gchar*)"text/uri-list", 0, 0};
    gtk_drag_dest_set(w->window, GTK_DEST_DEFAULT_ALL, &URI_LIST, 1, GDK_ACTION_COPY);
    g_signal_connect(w->window, "drag-data-received", G_CALLBACK(files_dropped), w);
    for (const char* id : {"image_file", "palette_file"}) {
        GtkWidget* field = GTK_WIDGET(gtk_builder_get_object(builder, id));
        gtk_drag_dest_add_uri_targets(field);
        g_signal_connect(field, "drag-data-received", G_CALLBACK(files_dropped), w);
    }
    stay_above(w->window, parent);
    return w;
}

void settings_window_free(SettingsWindow* w)
{
    if (!w)
        return;
    gtk_widget_destroy(w->window);
    g_object_unref(w->builder);
    g_main_loop_unref(w->loop);
    delete w;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

static gboolean window_shown(gpointer data)
{
    SettingsWindow* w = (SettingsWindow*)data;
    w->shown_idle = 0;
    call_window_shown_hook(w->builder, "settings_window");
    return G_SOURCE_REMOVE;
}

int settings_window_run(SettingsWindow* w)
{
    w->open = true;
    w->result = 0;
    gtk_window_present(GTK_WINDOW(w->window));
    w->shown_idle = g_idle_add(window_shown, w);
    g_main_loop_run(w->loop);
    // Closed before it was drawn (a key already waiting): nothing is left to call.
    if (w->shown_idle)
        g_source_remove(w->shown_idle);
    w->shown_idle = 0;
    gtk_widget_hide(w->window);
    return w->result;
}

void settings_window_end(SettingsWindow* w, int result)
{
    if (!w->open)
        return;
    w->open = false;
    w->result = result;
    g_main_loop_quit(w->loop);
}

bool settings_window_open(const SettingsWindow* w) { return w->open; }

void settings_window_present(SettingsWindow* w) { gtk_window_present(GTK_WINDOW(w->window)); }

static GObject* object(SettingsWindow* w, const char* id)
{
    GObject* o = gtk_builder_get_object(w->builder, id);
    if (!o)
        g_critical("the settings window has no widget \"%s\"", id);
    return o;
}

void settings_window_set_text(SettingsWindow* w, const char* id, const char* text)
{
    if (GObject* o = object(w, id)) {
        w->quiet++;
        gtk_entry_set_text(GTK_ENTRY(o), text);
        w->quiet--;
    }
}

void settings_window_limit_typing(SettingsWindow* w, const char* id, int limit, bool digits_only)
{
    if (GObject* o = object(w, id)) {
        g_object_set_data(o, LIMIT_KEY, GINT_TO_POINTER(limit));
        g_object_set_data(o, DIGITS_KEY, digits_only ? GINT_TO_POINTER(1) : nullptr);
    }
}

void settings_window_set_active(SettingsWindow* w, const char* id, bool active)
{
    if (GObject* o = object(w, id)) {
        w->quiet++;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(o), active);
        w->quiet--;
    }
}

// A radio group always has one active button: one that stands for no value
// is shown as neither chosen nor not.
void settings_window_set_choice(SettingsWindow* w, const char* const* ids, int count, int chosen)
{
    GObject* first = count > 0 ? object(w, ids[0]) : nullptr;
    if (!first)
        return;
    w->quiet++;
    bool none = chosen < 0 || chosen >= count;
    if (!none)
        if (GObject* o = object(w, ids[chosen]))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(o), TRUE);
    set_group_inconsistent(GTK_RADIO_BUTTON(first), none);
    w->quiet--;
}

void settings_window_set_enabled(SettingsWindow* w, const char* id, bool enabled)
{
    if (GObject* o = object(w, id))
        gtk_widget_set_sensitive(GTK_WIDGET(o), enabled);
}

void settings_window_set_list(SettingsWindow* w, const char* id, const std::vector<std::string>& texts, int selected)
{
    GObject* o = object(w, id);
    if (!o)
        return;
    w->quiet++;
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(o));
    for (const std::string& text : texts)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(o), text.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(o), selected);
    w->quiet--;
}

GtkBuilder* settings_window_builder(SettingsWindow* w) { return w->builder; }

SettingsWindow* settings_window_of(GtkBuilder* builder) { return (SettingsWindow*)g_object_get_data(G_OBJECT(builder), WINDOW_KEY); }

GtkWidget* settings_window_widget(SettingsWindow* w, const char* id) { return GTK_WIDGET(object(w, id)); }

GtkWindow* settings_window_gtk_window(SettingsWindow* w) { return w ? GTK_WINDOW(w->window) : nullptr; }
