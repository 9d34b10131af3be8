// The dialog's windows from the GtkBuilder description built into the program.
#pragma once

#include <gtk/gtk.h>

struct SettingsWindow;

// A builder holding the toplevel `window_id` and everything inside it; null when it cannot be built.
GtkBuilder* dialog_builder(const char* window_id);

// The GTK window behind a settings window, the owner of message boxes and choosers (null for none).
GtkWindow* settings_window_gtk_window(SettingsWindow* window);
