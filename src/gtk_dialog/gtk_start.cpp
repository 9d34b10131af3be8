// GTK started once for the dialog's windows.
#include "gtk_dialog/gtk_start.h"

#include <gtk/gtk.h>

bool start_gtk()
{
    // One GTK per process: it keeps its own display connection.
    static int state = 0;  // 0 not tried, 1 running, -1 no display
    if (state == 0) {
        // The settings are written with "%f" and read with atof: keep the C locale.
        gtk_disable_setlocale();
        state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
    }
    return state == 1;
}
