#include "dialog/about_box.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "dialog/live_settings.h"
#include "resources/dialog_ids.h"
#include "system/linked_library.h"

// allegro_id of the linked library reads "Allegro <version>, <platform>".
static void linked_allegro_id(char* version, char* platform, size_t size)
{
    snprintf(version, size, "%s", ALLEGRO_VERSION_STR);
    snprintf(platform, size, "%s", ALLEGRO_PLATFORM_STR);
    const char* prefix = "Allegro ";
    const char* id = allegro_id;
    if (strncmp(id, prefix, strlen(prefix)) != 0)
        return;
    id += strlen(prefix);
    const char* comma = strstr(id, ", ");
    if (!comma || comma == id || !comma[2])
        return;
    snprintf(version, size, "%.*s", (int)(comma - id), id);
    snprintf(platform, size, "%s", comma + 2);
}

INT_PTR about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char version[64], platform[64];
        linked_allegro_id(version, platform, sizeof version);
        char text[400];
        snprintf(text, sizeof text, "Built using Allegro %s", version);
        SetDlgItemTextA(dialog, ID_ALLEGRO_VERSION, text);
        snprintf(text, sizeof text, "with the %s build%s", platform,
                 is_in_executable((const void*)&_install_allegro_version_check) ? " (Static-build)" : " (Shared-build)");
        SetDlgItemTextA(dialog, ID_ALLEGRO_BUILD, text);
        snprintf(text, sizeof text, "INI settings name: %s", live_settings.settingsname);
        SetDlgItemTextA(dialog, ID_SETTINGS_NAME, text);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == ID_COOL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        PostMessageA(dialog, WM_COMMAND, ID_COOL, 0);
        return TRUE;
    case WM_DESTROY:
        return TRUE;
    default:
        return FALSE;
    }
}
