// What a user does to a dialog, done through the same GTK signals a real
// click, keystroke or drop raises. For tests, which drive the modal dialogs
// from the hook that runs once a dialog is on screen.
#pragma once

#include <string>

#include "win_dialogs/win_types.h"

// Called from the dialog's message loop once it shows (nested dialogs too).
typedef void (*DialogShownHook)(HWND dialog, int template_id, void* data);
void set_dialog_shown_hook(DialogShownHook hook, void* data);

// A click on a button, check box or radio button; false when the control is
// missing or disabled, so nothing happened.
bool user_click(HWND dialog, int id);
// Replaces an edit's text key by key, as typing does (filters and limit apply).
bool user_type(HWND dialog, int id, const char* text);
// Picks an entry of a drop-down list; false when missing or disabled.
bool user_select(HWND dialog, int id, int index);

enum SimulatedKey { KeyEscape, KeyReturn };
void user_press_key(HWND dialog, SimulatedKey key);
// The window's close box.
void user_close(HWND dialog);
// A drop of a text/uri-list (one URI a line) on the dialog.
void user_drop_uri_list(HWND dialog, const char* uri_list);

// A control's place in the dialog's client area, in pixels.
bool control_rectangle(HWND dialog, int id, int* x, int* y, int* width, int* height);
// The text a drop-down list shows for an entry ("" when there is none).
std::string list_entry_text(HWND dialog, int id, int index);
// The dialog's client size and title.
bool dialog_client_size(HWND dialog, int* width, int* height);
const char* dialog_title(HWND dialog);
// Whether the dialog is transient for its owner (a dialog or an X window).
bool dialog_has_owner_window(HWND dialog);
// Runs pending GTK work (e.g. mapping) without blocking.
void run_pending_events();
