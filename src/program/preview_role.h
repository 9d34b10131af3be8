// The live preview inside a window given by its X window id.
#pragma once

// The class name of the preview's child window (its WM_CLASS).
extern const char PREVIEW_CLASS_NAME[];

// 0 after the parent window went away (or could not be used); ends the
// process with 0 when the library or the run cannot start.
int run_preview(unsigned long parent);
