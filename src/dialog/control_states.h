// Which controls of the settings dialog are enabled, computed from the live
// settings alone (never from other controls).
#pragma once

#include "win_dialogs/win_types.h"

// 1064-1066 and 1060 (funky palette), 1067 and 1068 (custom palette file).
void update_palette_controls(HWND dialog);
// 1061-1063, then the palette controls, then 1006 and 1007.
void update_source_controls(HWND dialog);
// 1090-1092 and the nine colour-space flags 1093-1101.
void update_effect_controls(HWND dialog);

// Single rules, re-evaluated by the command handlers.
void update_wrap_control(HWND dialog);       // 1033
void update_intensity_controls(HWND dialog); // 1034, 1035
void update_zoom_control(HWND dialog);       // 1013
void update_aspect_control(HWND dialog);     // 1014
void update_expand_control(HWND dialog);     // 1015
void update_resolution_lists(HWND dialog);   // 1011, 1012
