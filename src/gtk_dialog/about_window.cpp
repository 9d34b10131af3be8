// The About box from the GtkBuilder description, with its own modal loop.
#include "gtk_dialog/about_window.h"

#include <gdk/gdkkeysyms.h>

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/settings_window.h"

// Hidden at once, whatever the loop's caller does before it destroys the box.
static void close_about(GtkWidget* any, GMainLoop* loop)
{
    gtk_widget_hide(gtk_widget_get_toplevel(any));
    g_main_loop_quit(loop);
}

static void cool_pressed(GtkButton* button, GMainLoop* loop) { close_about(GTK_WIDGET(button), loop); }

static gboolean about_closed(GtkWidget* window, GdkEvent*, GMainLoop* loop)
{
    close_about(window, loop);
    return TRUE;
}

// Enter presses "Cool" wherever the focus is; Escape closes the box as GTK's own dialogs do.
static gboolean about_key_pressed(GtkWidget* window, GdkEventKey* event, GMainLoop* loop)
{
    if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter && event->keyval != GDK_KEY_ISO_Enter &&
        event->keyval != GDK_KEY_Escape)
        return FALSE;
    close_about(window, loop);
    return TRUE;
}

// The shown hook's call, until it runs.
struct ShownCall {
    GtkBuilder* builder;
    guint idle;
};

static gboolean about_shown(gpointer data)
{
    ShownCall* call = (ShownCall*)data;
    call->idle = 0;
    call_window_shown_hook(call->builder, "about_window");
    return G_SOURCE_REMOVE;
}

static void set_label(GtkBuilder* builder, const char* id, const char* text)
{
    gtk_label_set_text(GTK_LABEL(gtk_builder_get_object(builder, id)), text);
}

void show_about_window(SettingsWindow* owner, const AboutTexts& texts)
{
    GtkBuilder* builder = dialog_builder("about_window");
    if (!builder)
        return;
    GtkWidget* window = GTK_WIDGET(gtk_builder_get_object(builder, "about_window"));
    gtk_window_set_title(GTK_WINDOW(window), texts.title);
    set_label(builder, "about_version", texts.version);
    set_label(builder, "about_build", texts.build);
    set_label(builder, "about_settings_name", texts.settings_name);
    GtkLabel* name = GTK_LABEL(gtk_builder_get_object(builder, "about_settings_name"));
    gtk_label_set_line_wrap(name, TRUE);
    gtk_label_set_max_width_chars(name, 40);
    if (GtkWindow* parent = settings_window_gtk_window(owner))
        gtk_window_set_transient_for(GTK_WINDOW(window), parent);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(gtk_builder_get_object(builder, "cool"), "clicked", G_CALLBACK(cool_pressed), loop);
    g_signal_connect(window, "delete-event", G_CALLBACK(about_closed), loop);
    g_signal_connect(window, "key-press-event", G_CALLBACK(about_key_pressed), loop);
    gtk_window_present(GTK_WINDOW(window));
    ShownCall shown = {builder, 0};
    shown.idle = g_idle_add(about_shown, &shown);
    g_main_loop_run(loop);
    // Closed before it was drawn: the hook must not see the builder once it is gone.
    if (shown.idle)
        g_source_remove(shown.idle);
    g_main_loop_unref(loop);
    gtk_widget_destroy(window);
    g_object_unref(builder);
    if (GtkWindow* parent = settings_window_gtk_window(owner))
        gtk_window_present(parent);
}
