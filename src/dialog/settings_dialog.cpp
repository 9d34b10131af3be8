#include "dialog/settings_dialog.h"

#include <cstdio>

// Placeholder until the settings dialog lands.
int configure_settings(HWND)
{
    fprintf(stderr, "lumivortex: the settings dialog is not available yet\n");
    return -1;
}
