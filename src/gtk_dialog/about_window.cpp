// The About box: a GtkDialog from the GtkBuilder description, run by gtk_dialog_run.
#include "gtk_dialog/about_window.h"

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/settings_window.h"

static const char WINDOW_ID[] = "about_window";

// Any response ("Cool", Escape, the close box) hides the box at once,
// whatever the loop's caller does before it destroys it.
static void about_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_hide(GTK_WIDGET(dialog)); }

// The shown hook's call, until it runs.
struct ShownCall {
    GtkBuilder* builder;
    guint idle;
};

static gboolean about_shown(gpointer data)
{
    ShownCall* call = (ShownCall*)data;
    call->idle = 0;
    call_window_shown_hook(call->builder, WINDOW_ID);
    return G_SOURCE_REMOVE;
}

static void set_label(GtkBuilder* builder, const char* id, const char* text)
{
    gtk_label_set_text(GTK_LABEL(gtk_builder_get_object(builder, id)), text);
}

void show_about_window(SettingsWindow* owner, const AboutTexts& texts)
{
    GtkBuilder* builder = dialog_builder(WINDOW_ID);
    if (!builder)
        return;
    gtk_builder_add_callback_symbol(builder, "about_response", G_CALLBACK(about_response));
    gtk_builder_connect_signals(builder, nullptr);
    GtkWidget* window = GTK_WIDGET(gtk_builder_get_object(builder, WINDOW_ID));
    gtk_window_set_title(GTK_WINDOW(window), texts.title);
    set_label(builder, "about_version", texts.version);
    set_label(builder, "about_build", texts.build);
    set_label(builder, "about_settings_name", texts.settings_name);
    GtkLabel* name = GTK_LABEL(gtk_builder_get_object(builder, "about_settings_name"));
    gtk_label_set_line_wrap(name, TRUE);
    gtk_label_set_max_width_chars(name, 40);
    GtkWindow* parent = settings_window_gtk_window(owner);
    if (parent)
        gtk_window_set_transient_for(GTK_WINDOW(window), parent);

    gtk_window_present(GTK_WINDOW(window));
    ShownCall shown = {builder, 0};
    shown.idle = g_idle_add(about_shown, &shown);
    gtk_dialog_run(GTK_DIALOG(window));
    // Closed before it was drawn: the hook must not see the builder once it is gone.
    if (shown.idle)
        g_source_remove(shown.idle);
    gtk_widget_destroy(window);
    g_object_unref(builder);
    if (parent)
        gtk_window_present(parent);
}
