// The open-file chooser as a GtkFileChooserNative (a portal's where there is
// one), with a picture preview.
#include "gtk_dialog/file_chooser.h"

#include <cstring>

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/gtk_start.h"

// One per process, like the dialog it answers for.
static FileChooserHook chooser_hook = nullptr;

// The hook takes over choose_file before GTK is started, so a process with a hook set needs no
// display.
void set_file_chooser_hook(FileChooserHook hook) { chooser_hook = hook; }

static GtkFileFilter* image_filter(const FileChoice& choice)
{
    // A new filter carries a floating reference, which gtk_file_chooser_add_filter takes over, so
    // nothing here unrefs it.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, choice.filter_name);
    for (const char* const* pattern = choice.patterns; *pattern; pattern++)
        gtk_file_filter_add_pattern(filter, *pattern);
    return filter;
}

// Opens at the proposed file when it exists, else in its folder.
static void propose(GtkFileChooser* chooser, const char* file)
{
    if (!file || !*file)
        return;
    // A relative name is resolved against the current directory, since the chooser wants full
    // paths: "a.png" in /data becomes /data/a.png, whose folder is /data.
    gchar* full = g_canonicalize_filename(file, nullptr);
    if (g_file_test(full, G_FILE_TEST_IS_REGULAR)) {
        gtk_file_chooser_set_filename(chooser, full);
    } else {
        gchar* folder = g_path_get_dirname(full);
        // With the folder missing too, nothing is set and GTK decides where the chooser opens.
        if (g_file_test(folder, G_FILE_TEST_IS_DIR))
            gtk_file_chooser_set_current_folder(chooser, folder);
        g_free(folder);
    }
    g_free(full);
}

static const int PREVIEW_SIZE = 160;

static void update_preview(GtkFileChooser* chooser, GtkImage* image)
{
    gchar* name = gtk_file_chooser_get_preview_filename(chooser);
    // Scaled to fit the square with its shape kept: 640 x 480 becomes 160 x 120. No selected name,
    // or a file that cannot be decoded, gives null, which switches the preview off below.
    GdkPixbuf* picture = name ? gdk_pixbuf_new_from_file_at_size(name, PREVIEW_SIZE, PREVIEW_SIZE, nullptr) : nullptr;
    g_free(name);
    gtk_image_set_from_pixbuf(image, picture);
    gtk_file_chooser_set_preview_widget_active(chooser, picture != nullptr);
    // The image widget holds its own reference, so the one from loading is released here.
    if (picture)
        g_object_unref(picture);
}

bool choose_file(SettingsWindow* owner, const FileChoice& choice, char* out, size_t size)
{
    if (chooser_hook)
        return chooser_hook(choice, out, size);
    if (!start_gtk())
        return false;
    GtkWindow* parent = settings_window_gtk_window(owner);
    // The native chooser is a plain object and not a widget: the reference made here is ours and
    // ends with g_object_unref.
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(choice.title, parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_add_filter(chooser, image_filter(choice));
    GtkWidget* image = gtk_image_new();
    gtk_file_chooser_set_preview_widget(chooser, image);
    g_signal_connect(chooser, "update-preview", G_CALLBACK(update_preview), image);
    propose(chooser, choice.proposed);

    bool chosen = false;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        // A path cut to fit would name another file: that is no choice.
        if (name && strlen(name) < size) {
            strcpy(out, name);
            chosen = true;
        }
        g_free(name);
    }
    g_object_unref(native);
    if (parent)
        gtk_window_present(parent);
    return chosen;
}
