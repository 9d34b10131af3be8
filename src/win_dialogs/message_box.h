// Stand-in for MessageBoxA: a modal GTK message dialog owned by a dialog.
#pragma once

#include "win_dialogs/win_types.h"

const UINT MB_OK = 0x0000;
const UINT MB_YESNO = 0x0004;
const UINT MB_ICONERROR = 0x0010;
const UINT MB_ICONWARNING = 0x0030;

const int IDYES = 6;
const int IDNO = 7;

// Returns IDOK, IDYES or IDNO; 0 when no display could be opened.
int MessageBoxA(HWND owner, const char* text, const char* title, UINT type);

// Lets tests answer message boxes without showing them: when set, the hook's
// result is returned instead. Pass null to show real boxes again.
typedef int (*MessageBoxHook)(HWND owner, const char* text, const char* title, UINT type);
void set_message_box_hook(MessageBoxHook hook);
