// GTK opened once, with the dialogs' compact style.
#include "win_dialogs/gtk_start.h"

#include <gtk/gtk.h>

// Dialog units were made for a small 8-point font; GTK's default theme pads
// every widget far beyond that, so the template's controls get a compact look.
static const char DIALOG_CSS[] =
    ".lv-dialog, .lv-dialog * { font-family: 'DejaVu Sans Condensed', Sans; font-size: 7pt; }\n"
    ".lv-dialog button { min-height: 0; min-width: 0; padding: 0 3px; }\n"
    ".lv-dialog entry { min-height: 0; padding: 0 2px; }\n"
    ".lv-dialog checkbutton, .lv-dialog radiobutton { min-height: 0; padding: 0; }\n"
    ".lv-dialog check, .lv-dialog radio { min-width: 10px; min-height: 10px; margin: 0 3px 0 0;"
    " padding: 0; }\n"
    ".lv-dialog combobox button { padding: 0 2px; }\n"
    ".lv-dialog combobox arrow { min-width: 10px; min-height: 10px; }\n";

bool start_gtk()
{
    static int state = 0;  // 0 not tried, 1 running, -1 no display
    if (state == 0) {
        // The settings are written with "%f" and read with atof: keep the C locale.
        gtk_disable_setlocale();
        state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
        if (state == 1) {
            GtkCssProvider* css = gtk_css_provider_new();
            gtk_css_provider_load_from_data(css, DIALOG_CSS, -1, nullptr);
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            g_object_unref(css);
        }
    }
    return state == 1;
}
