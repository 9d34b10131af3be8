#include "dialog/mode_lists.h"

#include <cstdio>

#include "dialog/live_settings.h"
#include "display/depths.h"
#include "resources/dialog_ids.h"
#include "win_dialogs/dialog_manager.h"
#include "win_dialogs/message_box.h"

GFX_MODE_LIST* mode_list = nullptr;

static const char NO_MODES_TEXT[] =
    "There are no available graphics modes to chose from!\n"
    "Try and make sure no colour-depths are disabled in the INI file. If that does not help, "
    "you'll just have to come to terms with the fact that Lumivortex is a graphical imposibility "
    "on this machine.";

static int mode_count() { return mode_list ? mode_list->num_modes : 0; }

static const GFX_MODE& mode_at(int index) { return mode_list->mode[index]; }

static bool depth_excluded(int depth)
{
    return (depth == 24 && live_settings.Disable24BPP) || (depth == 8 && live_settings.Disable8BPP);
}

// The entry of a list whose item data equals `data`, or -1.
static int find_entry(HWND dialog, int list, LRESULT data)
{
    LRESULT count = SendDlgItemMessageA(dialog, list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        if (SendDlgItemMessageA(dialog, list, CB_GETITEMDATA, (WPARAM)i, 0) == data)
            return (int)i;
    return -1;
}

// The entry of list 1011 whose mode has that size, or -1.
static int find_resolution_entry(HWND dialog, int width, int height)
{
    LRESULT count = SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT index = SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_GETITEMDATA, (WPARAM)i, 0);
        if (index >= 0 && index < mode_count() && mode_at((int)index).width == width &&
            mode_at((int)index).height == height)
            return (int)i;
    }
    return -1;
}

// The mode behind list 1011's selection, or null.
static const GFX_MODE* selected_mode(HWND dialog)
{
    LRESULT entry = SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_GETCURSEL, 0, 0);
    if (entry == CB_ERR)
        return nullptr;
    LRESULT index = SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_GETITEMDATA, (WPARAM)entry, 0);
    if (index < 0 || index >= mode_count())
        return nullptr;
    return &mode_at((int)index);
}

int fill_resolution_list(HWND dialog, int depth)
{
    SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_RESETCONTENT, 0, 0);
    int added = 0;
    for (int i = 0; i < mode_count(); i++) {
        if (mode_at(i).bpp != depth)
            continue;
        char text[32];
        snprintf(text, sizeof text, "%d * %d", mode_at(i).width, mode_at(i).height);
        LRESULT entry = SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_ADDSTRING, 0, (LPARAM)text);
        SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_SETITEMDATA, (WPARAM)entry, i);
        added++;
    }
    return added;
}

bool select_mode_in_lists(HWND dialog, int width, int height, int depth)
{
    for (int i = 0; i < mode_count(); i++) {
        const GFX_MODE& m = mode_at(i);
        if (depth_excluded(m.bpp) || m.width != width || m.height != height || m.bpp != depth)
            continue;
        int resolution = find_entry(dialog, ID_RESOLUTION_LIST, i);
        if (resolution < 0)
            continue;
        SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_SETCURSEL, (WPARAM)resolution, 0);
        int entry = find_entry(dialog, ID_DEPTH_LIST, depth);
        if (entry >= 0) {
            SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_SETCURSEL, (WPARAM)entry, 0);
            return true;
        }
    }
    return false;
}

void find_largest_mode(int* width, int* height, int depth, const GFX_MODE_LIST* modes)
{
    if (!modes)
        return;
    long long best = 0;
    for (int i = 0; i < modes->num_modes; i++) {
        const GFX_MODE& m = modes->mode[i];
        long long area = (long long)m.width * m.height;
        if (area > best && m.bpp == depth) {
            *width = m.width;
            *height = m.height;
            best = area;
        }
    }
}

// The initial selection; true when some step found a mode to keep.
static bool choose_initial_mode(HWND dialog, bool* keep_settings)
{
    Settings& s = live_settings;
    *keep_settings = false;
    if (select_mode_in_lists(dialog, s.ImageCustomWidth, s.ImageCustomHeight, s.ImageCustomBPP)) {
        *keep_settings = true;
        return true;
    }
    if (select_mode_in_lists(dialog, 640, 480, s.ImageCustomBPP))
        return true;
    for (int i = 0; i < mode_count(); i++) {
        const GFX_MODE& m = mode_at(i);
        if (m.bpp == s.ImageCustomBPP && !depth_excluded(m.bpp))
            return select_mode_in_lists(dialog, m.width, m.height, s.ImageCustomBPP);
    }
    fill_resolution_list(dialog, 32);
    if (select_mode_in_lists(dialog, s.ImageCustomWidth, s.ImageCustomHeight, 32))
        return true;
    for (int i = 0; i < mode_count(); i++) {
        const GFX_MODE& m = mode_at(i);
        if (depth_excluded(m.bpp))
            continue;
        fill_resolution_list(dialog, m.bpp);
        if (select_mode_in_lists(dialog, m.width, m.height, m.bpp))
            return true;
    }
    MessageBoxA(dialog, NO_MODES_TEXT, "Gah!", MB_ICONERROR | MB_OK);
    return false;
}

void fill_mode_lists(HWND dialog)
{
    Settings& s = live_settings;
    if (fill_resolution_list(dialog, s.ImageCustomBPP) == 0) {
        for (int k = 0;; k++) {
            s.ImageCustomBPP = depth_by_index(k);
            if (s.ImageCustomBPP == -1)
                break;
            if (depth_excluded(s.ImageCustomBPP))
                continue;
            if (fill_resolution_list(dialog, s.ImageCustomBPP) > 0)
                break;
        }
    }

    SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < mode_count(); i++) {
        int depth = mode_at(i).bpp;
        if (find_entry(dialog, ID_DEPTH_LIST, depth) >= 0 || !is_depth_allowed(&live_settings, depth))
            continue;
        char text[16];
        snprintf(text, sizeof text, "%d", depth);
        LRESULT entry = SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_ADDSTRING, 0, (LPARAM)text);
        SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_SETITEMDATA, (WPARAM)entry, depth);
    }

    bool keep_settings;
    choose_initial_mode(dialog, &keep_settings);
    if (keep_settings)
        return;
    if (const GFX_MODE* m = selected_mode(dialog)) {
        s.ImageCustomWidth = m->width;
        s.ImageCustomHeight = m->height;
        s.ImageCustomBPP = m->bpp;
    }
}

BOOL resolution_selected(HWND dialog)
{
    if (const GFX_MODE* m = selected_mode(dialog)) {
        live_settings.ImageCustomWidth = m->width;
        live_settings.ImageCustomHeight = m->height;
    }
    return FALSE;
}

BOOL depth_selected(HWND dialog)
{
    LRESULT entry = SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_GETCURSEL, 0, 0);
    if (entry == CB_ERR)
        return TRUE;
    int depth = (int)SendDlgItemMessageA(dialog, ID_DEPTH_LIST, CB_GETITEMDATA, (WPARAM)entry, 0);
    Settings& s = live_settings;
    fill_resolution_list(dialog, depth);
    int found = find_resolution_entry(dialog, s.ImageCustomWidth, s.ImageCustomHeight);
    if (found < 0) {
        find_largest_mode(&s.ImageCustomWidth, &s.ImageCustomHeight, depth, mode_list);
        found = find_resolution_entry(dialog, s.ImageCustomWidth, s.ImageCustomHeight);
    }
    if (found >= 0)
        SendDlgItemMessageA(dialog, ID_RESOLUTION_LIST, CB_SETCURSEL, (WPARAM)found, 0);
    s.ImageCustomBPP = depth;
    return TRUE;
}
