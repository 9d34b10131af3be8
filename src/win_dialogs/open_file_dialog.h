// Stand-in for GetOpenFileNameA: a GTK file chooser.
#pragma once

#include "win_dialogs/win_types.h"

const DWORD OFN_HIDEREADONLY = 0x00000004;

// Only the members the program fills.
struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    const char* lpstrFilter;   // pairs of description and ';'-separated patterns, ending in an empty string
    DWORD nFilterIndex;        // 1-based
    char* lpstrFile;           // the proposed file on entry, the chosen one on return
    DWORD nMaxFile;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
};

// Non-zero when the user chose a file; its full path is then in lpstrFile.
// Zero on cancel, or when the path would not fit into nMaxFile characters.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);

// Lets tests stand in for the user: when set, its result is returned instead
// of showing the chooser.
typedef BOOL (*OpenFileHook)(OPENFILENAMEA* ofn);
void set_open_file_hook(OpenFileHook hook);
