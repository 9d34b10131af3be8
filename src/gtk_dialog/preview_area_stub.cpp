// Stands in for the live preview's drawing area until it is merged.
#include "gtk_dialog/preview_area.h"

PreviewArea* preview_area_new(GtkWidget*) { return nullptr; }
void preview_area_free(PreviewArea*) {}
