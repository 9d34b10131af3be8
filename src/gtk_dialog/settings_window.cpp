// The settings window: a GtkDialog from the GtkBuilder description, its
// signals connected to the handlers they name, run by gtk_dialog_run.
#include "gtk_dialog/settings_window.h"

#include <cstring>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/gtk_start.h"

struct SettingsWindow {
    GtkBuilder* builder;
    GtkWidget* window;
    SettingsWindowBinding binding;
    int result;
    bool open;
    guint shown_idle;  // the shown hook's call, until it runs
};

static const char WINDOW_ID[] = "settings_window";
static const char WINDOW_KEY[] = "lv-settings-window";

// The owner's handlers are connected with its record as their data: setting
// a widget blocks exactly those, and none of GTK's own (the accessibility
// bridge's among them).
static void block_owner(SettingsWindow* w, gpointer object)
{
    g_signal_handlers_block_matched(object, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, w->binding.owner);
}

static void unblock_owner(SettingsWindow* w, gpointer object)
{
    g_signal_handlers_unblock_matched(object, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, w->binding.owner);
}

// Typing limits: the count of characters and, for some entries, digits only.
static const char LIMIT_KEY[] = "lv-typing-limit";
static const char DIGITS_KEY[] = "lv-digits-only";

static void limit_typing(GtkEditable* entry, const gchar* text, gint length, gint* position, gpointer)
{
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
        g_signal_handlers_block_by_func(entry, (gpointer)limit_typing, nullptr);
        gtk_editable_insert_text(entry, kept.data(), (gint)kept.size(), position);
        g_signal_handlers_unblock_by_func(entry, (gpointer)limit_typing, nullptr);
    }
    g_signal_stop_emission_by_name(entry, "insert-text");
}

static void set_group_inconsistent(GtkRadioButton* button, bool inconsistent)
{
    for (GSList* b = gtk_radio_button_get_group(button); b; b = b->next)
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(b->data), inconsistent);
}

// A radio group that showed no choice shows the one clicked. "clicked" reaches
// a radio button even when it is already the group's active one.
static void show_choice_made(GtkToggleButton* button, gpointer)
{
    if (gtk_toggle_button_get_active(button))
        set_group_inconsistent(GTK_RADIO_BUTTON(button), false);
}

// The window's own handlers, which the description names beside the owner's.
static const SignalHandler OWN_HANDLERS[] = {
    {"show_choice_made", G_CALLBACK(show_choice_made)},
};

static void connect_handler(GtkBuilder* builder, GObject* object, const gchar* signal, const gchar* handler,
                            GObject* connect_object, GConnectFlags flags, gpointer data)
{
    SettingsWindow* w = (SettingsWindow*)data;
    GCallback callback = gtk_builder_lookup_callback_symbol(builder, handler);
    if (!callback)
        g_critical("the settings window has no handler \"%s\"", handler);
    else if (connect_object)
        g_signal_connect_object(object, signal, callback, connect_object, flags);
    else
        g_signal_connect_data(object, signal, callback, w->binding.owner, nullptr, flags);
}

static void bind_handlers(SettingsWindow* w)
{
    for (const SignalHandler& h : OWN_HANDLERS)
        gtk_builder_add_callback_symbol(w->builder, h.name, h.callback);
    for (size_t i = 0; i < w->binding.handler_count; i++)
        gtk_builder_add_callback_symbol(w->builder, w->binding.handlers[i].name, w->binding.handlers[i].callback);
    gtk_builder_connect_signals_full(w->builder, connect_handler, w);
}

// A drop of files: on the window, or on a field that takes them, which would
// otherwise take the list as text (this handler runs before the entry's own).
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
    if (path && w->binding.dropped)
        w->binding.dropped(w->binding.owner, path);
    g_free(path);
    g_strfreev(uris);
}

void settings_window_take_drops(SettingsWindow* w, const char* id)
{
    if (GObject* field = settings_window_object(w, id)) {
        gtk_drag_dest_add_uri_targets(GTK_WIDGET(field));
        g_signal_connect(field, "drag-data-received", G_CALLBACK(files_dropped), w);
    }
}

// GTK relates a label to its mnemonic widget but leaves the widget's own
// name empty, which is what screen readers announce for an entry.
static void name_after_labels(GtkBuilder* builder)
{
    GSList* objects = gtk_builder_get_objects(builder);
    for (GSList* o = objects; o; o = o->next) {
        if (!GTK_IS_LABEL(o->data))
            continue;
        GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(o->data));
        if (!target)
            continue;
        AtkObject* accessible = gtk_widget_get_accessible(target);
        const char* name = atk_object_get_name(accessible);
        if (!name || !*name)
            atk_object_set_name(accessible, gtk_label_get_text(GTK_LABEL(o->data)));
    }
    g_slist_free(objects);
}

// Enter on a drop-down list is OK, as in a field and on a check box, rather
// than a press of the list's button (space and the arrows open the list).
static void list_button_takes_no_default(GtkWidget* child, gpointer)
{
    if (GTK_IS_TOGGLE_BUTTON(child))
        gtk_widget_set_receives_default(child, FALSE);
    else if (GTK_IS_CONTAINER(child))
        gtk_container_forall(GTK_CONTAINER(child), list_button_takes_no_default, nullptr);
}

static void lists_leave_enter_to_ok(GtkBuilder* builder)
{
    GSList* objects = gtk_builder_get_objects(builder);
    for (GSList* o = objects; o; o = o->next)
        if (GTK_IS_COMBO_BOX(o->data))
            gtk_container_forall(GTK_CONTAINER(o->data), list_button_takes_no_default, nullptr);
    g_slist_free(objects);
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

SettingsWindow* settings_window_new(unsigned long parent, const SettingsWindowBinding& binding)
{
    g_return_val_if_fail(binding.owner != nullptr, nullptr);
    if (!start_gtk())
        return nullptr;
    GtkBuilder* builder = dialog_builder(WINDOW_ID);
    if (!builder)
        return nullptr;
    SettingsWindow* w =
        new SettingsWindow{builder, GTK_WIDGET(gtk_builder_get_object(builder, WINDOW_ID)), binding, 0, false, 0};
    g_object_set_data(G_OBJECT(builder), WINDOW_KEY, w);
    bind_handlers(w);
    name_after_labels(builder);
    lists_leave_enter_to_ok(builder);
    // Files may be dropped anywhere on the window.
    static const GtkTargetEntry URI_LIST = {(gchar*)"text/uri-list", 0, 0};
    gtk_drag_dest_set(w->window, GTK_DEST_DEFAULT_ALL, &URI_LIST, 1, GDK_ACTION_COPY);
    g_signal_connect(w->window, "drag-data-received", G_CALLBACK(files_dropped), w);
    stay_above(w->window, parent);
    return w;
}

void settings_window_free(SettingsWindow* w)
{
    if (!w)
        return;
    gtk_widget_destroy(w->window);
    g_object_unref(w->builder);
    delete w;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

static gboolean window_shown(gpointer data)
{
    SettingsWindow* w = (SettingsWindow*)data;
    w->shown_idle = 0;
    call_window_shown_hook(w->builder, WINDOW_ID);
    return G_SOURCE_REMOVE;
}

int settings_window_run(SettingsWindow* w)
{
    w->open = true;
    w->result = 0;
    gtk_window_present(GTK_WINDOW(w->window));
    w->shown_idle = g_idle_add(window_shown, w);
    while (w->open)
        gtk_dialog_run(GTK_DIALOG(w->window));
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
    // Ends gtk_dialog_run, whether or not a response handler called this;
    // the owner's handlers take no response of their own from it.
    gtk_dialog_response(GTK_DIALOG(w->window), GTK_RESPONSE_NONE);
}

bool settings_window_open(const SettingsWindow* w) { return w->open; }

void settings_window_present(SettingsWindow* w) { gtk_window_present(GTK_WINDOW(w->window)); }

GObject* settings_window_object(SettingsWindow* w, const char* id)
{
    GObject* o = gtk_builder_get_object(w->builder, id);
    if (!o)
        g_critical("the settings window has no widget \"%s\"", id);
    return o;
}

void settings_window_set_text(SettingsWindow* w, const char* id, const char* text)
{
    if (GObject* o = settings_window_object(w, id)) {
        g_signal_handlers_block_by_func(o, (gpointer)limit_typing, nullptr);
        gtk_entry_set_text(GTK_ENTRY(o), text);
        g_signal_handlers_unblock_by_func(o, (gpointer)limit_typing, nullptr);
    }
}

void settings_window_limit_typing(SettingsWindow* w, const char* id, int limit, bool digits_only)
{
    GObject* o = settings_window_object(w, id);
    if (!o)
        return;
    g_object_set_data(o, LIMIT_KEY, GINT_TO_POINTER(limit));
    g_object_set_data(o, DIGITS_KEY, digits_only ? GINT_TO_POINTER(1) : nullptr);
    if (!g_signal_handler_find(o, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, (gpointer)limit_typing, nullptr))
        g_signal_connect(o, "insert-text", G_CALLBACK(limit_typing), nullptr);
}

void settings_window_set_active(SettingsWindow* w, const char* id, bool active)
{
    if (GObject* o = settings_window_object(w, id)) {
        block_owner(w, o);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(o), active);
        unblock_owner(w, o);
    }
}

// A radio group always has one active button: one that stands for no value
// is shown as neither chosen nor not.
void settings_window_set_choice(SettingsWindow* w, const char* const* ids, int count, int chosen)
{
    GObject* first = count > 0 ? settings_window_object(w, ids[0]) : nullptr;
    if (!first)
        return;
    GSList* group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(first));
    for (GSList* b = group; b; b = b->next)
        block_owner(w, b->data);
    bool none = chosen < 0 || chosen >= count;
    if (!none)
        if (GObject* o = settings_window_object(w, ids[chosen]))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(o), TRUE);
    set_group_inconsistent(GTK_RADIO_BUTTON(first), none);
    for (GSList* b = group; b; b = b->next)
        unblock_owner(w, b->data);
}

void settings_window_set_list(SettingsWindow* w, const char* id, const std::vector<std::string>& texts, int selected)
{
    GObject* o = settings_window_object(w, id);
    if (!o)
        return;
    block_owner(w, o);
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(o));
    for (const std::string& text : texts)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(o), text.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(o), selected);
    unblock_owner(w, o);
}

SettingsWindow* settings_window_of(GtkBuilder* builder) { return (SettingsWindow*)g_object_get_data(G_OBJECT(builder), WINDOW_KEY); }

GtkWindow* settings_window_gtk_window(SettingsWindow* w) { return w ? GTK_WINDOW(w->window) : nullptr; }
