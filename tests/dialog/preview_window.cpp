// The dialog's preview alone in a window, for the tests that need it in a
// process of its own (a Wayland client runs as the compositor's user).
//
//   lv_preview_window SECONDS [MARGIN]
//
// Shows the preview with the default settings for SECONDS, MARGIN logical
// pixels left free at the right of the drawing area, then prints the draw
// hook's calls, the line shown instead of frames, the frame's size, the
// area's and the screen's aspect.
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>

#include "dialog/dialog_preview.h"
#include "gtk_dialog/preview_area.h"
#include "settings/settings.h"

namespace {

gboolean quit(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!gtk_init_check(&argc, &argv) || argc < 2)
        return 2;
    Settings s;
    construct_settings(&s);
    assign_settings(&s, &default_settings);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* drawing = gtk_drawing_area_new();
    if (argc > 2)
        gtk_widget_set_margin_end(drawing, atoi(argv[2]));
    gtk_container_add(GTK_CONTAINER(window), drawing);
    PreviewArea* area = preview_area_new(drawing);
    DialogPreview* preview = dialog_preview_start(area, &s);
    gtk_widget_show_all(window);
    g_timeout_add((guint)(atof(argv[1]) * 1000), quit, nullptr);
    gtk_main();
    int width, height;
    preview_area_frame_size(area, &width, &height);
    printf("draws %ld\ntext '%s'\nframe %dx%d\narea %dx%d\naspect %.17g\n", preview_area_counts(area).draws,
           preview_area_text(area), width, height, gtk_widget_get_allocated_width(drawing),
           gtk_widget_get_allocated_height(drawing), preview_area_screen_aspect(area));
    dialog_preview_free(preview);
    preview_area_free(area);
    gtk_widget_destroy(window);
    return 0;
}
