// Stands in for the live preview until it is merged: draws nothing.
#include "dialog/dialog_preview.h"

DialogPreview* dialog_preview_start(PreviewArea*, const Settings*) { return nullptr; }
void dialog_preview_settings_changed(DialogPreview*) {}
void dialog_preview_pause(DialogPreview*) {}
void dialog_preview_resume(DialogPreview*) {}
void dialog_preview_free(DialogPreview*) {}
