// The settings dialog's live preview: its own run of the plasma with the
// settings as they stand, drawn into a PreviewArea by real time.
#pragma once

#include "gtk_dialog/preview_area.h"
#include "settings/settings.h"

struct DialogPreview;

// Called before the dialog is first shown: captures the desktop once (so the
// dialog is not in it) and starts drawing `settings` into `area` (both stay
// the caller's and must outlive the preview). Starts the library without a
// screen unless it runs already; the library must then stay up until
// dialog_preview_pause or dialog_preview_free.
DialogPreview* dialog_preview_start(PreviewArea* area, const Settings* settings);
// The settings changed: the run is rebuilt once they have been quiet for
// PREVIEW_QUIET_MS.
void dialog_preview_settings_changed(DialogPreview* preview);
// Frees its run and ends the library if the preview started it (before
// Test and before OK's save, which start the library themselves).
void dialog_preview_pause(DialogPreview* preview);
// Starts the library again if needed and rebuilds the run.
void dialog_preview_resume(DialogPreview* preview);
// Null is allowed.
void dialog_preview_free(DialogPreview* preview);

// Runs built since the start, for tests: a burst of changes builds one.
long dialog_preview_builds(const DialogPreview* preview);

// A change is followed once the settings were left alone this long.
const int PREVIEW_QUIET_MS = 150;
