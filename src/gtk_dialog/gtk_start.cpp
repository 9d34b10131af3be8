// GTK started once for the dialog's windows.
#include "gtk_dialog/gtk_start.h"

#include <gtk/gtk.h>

namespace {

// The desktop entry lumivortex-settings.desktop: the shells match the windows
// to it by this name (the WM_CLASS on X11, the app_id on Wayland), and its
// Icon= is the windows' icon.
const char APPLICATION_ID[] = "lumivortex-settings";
const char ICON_NAME[] = "lumivortex";

}  // namespace

bool start_gtk()
{
    // One GTK per process: it keeps its own display connection.
    static int state = 0;  // 0 not tried, 1 running, -1 no display
    if (state == 0) {
        // The settings are written with "%f" and read with atof: keep the C locale.
        gtk_disable_setlocale();
        // GDK reads it when it makes a window, so it goes first.
        g_set_prgname(APPLICATION_ID);
        state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
        if (state == 1)
            gtk_window_set_default_icon_name(ICON_NAME);
    }
    return state == 1;
}
