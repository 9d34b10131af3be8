// Resource and control ids of the two dialogs.
#pragma once

// Numbers the two dialogs and their controls so that code can refer to them by name. The tables in
// dialog_templates.cpp take only the two dialog ids by name and spell the control ids as numbers,
// so a control id changed here must change there too. Where a run of ids stands for the values of
// a setting, the value is the id minus the first id plus one: 1062 gives 1062 - 1061 + 1 = 2.
const int SETTINGS_DIALOG = 105;
const int ABOUT_DIALOG = 107;

// Settings dialog.
const int ID_OK = 1;
// ID_OK and this match Win32's IDOK and IDCANCEL, so they are not free to be renumbered.
const int ID_CANCEL = 2;
const int ID_NO_IMAGE = 1001;        // 1001 ... 1005: ImageSource 1 ... 5
const int ID_BUILT_IN_IMAGE = 1002;
const int ID_DESKTOP = 1003;
const int ID_WALLPAPER = 1004;
const int ID_IMAGE_FILE = 1005;
const int ID_IMAGE_FILE_NAME = 1006;
const int ID_BROWSE_IMAGE = 1007;
const int ID_GLOBAL_SPEED = 1008;
const int ID_IMAGE_RESOLUTION = 1009;
const int ID_CUSTOM_RESOLUTION = 1010;
const int ID_RESOLUTION_LIST = 1011;
const int ID_DEPTH_LIST = 1012;
const int ID_ZOOM = 1013;
const int ID_MAINTAIN_ASPECT = 1014;
const int ID_EXPAND_PLASMA = 1015;
const int ID_CONFINE_EVERYTHING = 1016;
const int ID_PLASMA_SPEED = 1031;
const int ID_SEED_MULTIPLIER = 1032;
const int ID_FULL_INTENSITY_WRAP = 1033;
const int ID_INTENSITY = 1034;
const int ID_RISE_TIME = 1035;
const int ID_CONFINE_LISSAJOUSSES = 1036;
const int ID_COLOUR_SPEED = 1060;
const int ID_SIMPLE_PALETTE = 1061;  // 1061 ... 1063: PaletteSource 1 ... 3
const int ID_FUNKY_PALETTE = 1062;
const int ID_CUSTOM_PALETTE = 1063;
const int ID_FUNKY_RGB = 1064;       // 1064 ... 1066: FunkyPaletteEffectColourSpace 1 ... 3
const int ID_FUNKY_HSV = 1065;
const int ID_FUNKY_HLS = 1066;
const int ID_PALETTE_FILE_NAME = 1067;
const int ID_BROWSE_PALETTE = 1068;
const int ID_EFFECT_RGB = 1090;      // 1090 ... 1092: UseColorSpace 1 ... 3
const int ID_EFFECT_HSV = 1091;
const int ID_EFFECT_HLS = 1092;
// Three flags for each colour space, in the order RGB, HSV, HLS: 1096 ... 1098 belong to HSV, so
// its Value box is ID_FLAG_FIRST + 5.
const int ID_FLAG_FIRST = 1093;      // 1093 ... 1101: the nine colour-space flags
const int ID_FLAG_LAST = 1101;
const int ID_ABOUT = 1150;
const int ID_TEST = 1151;
const int ID_RESTORE_DEFAULTS = 1152;

// About box.
const int ID_COOL = 1200;
const int ID_JPEG_SUPPORT = 1201;
const int ID_PNG_SUPPORT = 1202;
const int ID_ALLEGRO_VERSION = 1203;
const int ID_ALLEGRO_BUILD = 1204;
const int ID_SETTINGS_NAME = 1224;
