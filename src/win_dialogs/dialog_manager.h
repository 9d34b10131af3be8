// Stand-in for the Windows dialog manager on GTK 3: modal dialogs built from
// the templates in resources/, their controls, and the messages the dialog
// procedures rely on. Dialog and control handles are keys into this layer's
// own table; any other non-zero handle is taken as an X window id.
#pragma once

#include "win_dialogs/win_types.h"

typedef intptr_t INT_PTR;
typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Messages.
const UINT WM_DESTROY = 0x0002;
const UINT WM_CLOSE = 0x0010;
const UINT WM_INITDIALOG = 0x0110;
const UINT WM_COMMAND = 0x0111;
const UINT WM_DROPFILES = 0x0233;
const UINT EM_LIMITTEXT = 0x00C5;
const UINT CB_ADDSTRING = 0x0143;
const UINT CB_GETCOUNT = 0x0146;
const UINT CB_GETCURSEL = 0x0147;
const UINT CB_RESETCONTENT = 0x014B;
const UINT CB_SETCURSEL = 0x014E;
const UINT CB_GETITEMDATA = 0x0150;
const UINT CB_SETITEMDATA = 0x0151;
const LRESULT CB_ERR = -1;

// Notifications (high word of WM_COMMAND's wparam).
const UINT BN_CLICKED = 0;
const UINT CBN_SELCHANGE = 1;
const UINT EN_UPDATE = 0x0400;

const UINT BST_UNCHECKED = 0;
const UINT BST_CHECKED = 1;

const int IDOK = 1;
const int IDCANCEL = 2;

inline unsigned LOWORD(uintptr_t v) { return (unsigned)(v & 0xFFFF); }
inline unsigned HIWORD(uintptr_t v) { return (unsigned)((v >> 16) & 0xFFFF); }
inline WPARAM MAKEWPARAM(unsigned low, unsigned high) { return (WPARAM)((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }

// Runs the dialog of the given template modally: WM_INITDIALOG before it shows,
// then messages until EndDialog, then WM_DESTROY. Returns EndDialog's result,
// or -1 when the template is unknown or no display can be opened.
INT_PTR DialogBoxParamA(HINSTANCE instance, int template_id, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
// Returns non-zero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Setting an edit's text raises EN_UPDATE, as typing does.
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
// Copies at most size - 1 characters; returns the number copied.
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);

// Program-side checks: they never raise BN_CLICKED.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// Raises the dialog and gives it the keyboard.
BOOL SetForegroundWindow(HWND window);

// Queues a message for the dialog's procedure; delivered from the message loop.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
