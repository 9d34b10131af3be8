// Dialogs 105 (settings) and 107 (About box).
#include "resources/dialog_templates.h"

#include "lumivortex_version.h"
#include "resources/dialog_ids.h"

namespace {

// Holds the layout of both dialogs in constant tables and hands one out by its id. A control row
// gives id, kind, text, x, y, width, height and styles; a dialog row points at its control table
// and carries the number of rows. find_dialog_template returns a pointer to the dialog row itself,
// which stays valid for the whole run and is shared by its callers. The control ids are plain
// numbers here and have to agree with the constants in dialog_ids.h.
const unsigned G = STYLE_GROUP;
const unsigned T = STYLE_TABSTOP;
// The base of every edit field below. Rows add what is special to them: STYLE_NUMBER for the
// intensity, STYLE_ACCEPTFILES for the two file names.
const unsigned EDIT_STYLES = STYLE_TABSTOP | STYLE_BORDER | STYLE_AUTOHSCROLL;
// Shared by the group boxes and plain captions, which therefore cannot be told apart by id. A
// control that code has to reach needs an id of its own.
const int S = STATIC_ID;

// The order of the rows matters, not just their positions: as in Win32 dialogs, it sets the tab
// order, and a group runs from a row with G up to the next row with G. Each set of radio buttons
// therefore starts with G and is closed by a later G row; 1061 ... 1063 end at the edit field
// 1067. A G put on 1062 would split that set, and two of its buttons could be on at once. Rows are
// not sorted by id, so place a new one by its group.
const ControlTemplate settings_controls[] = {
    {1, DefaultPushButton, "OK", 110, 383, 70, 21, G | T | STYLE_MODALFRAME},
    {2, PushButton, "Cancel", 190, 388, 60, 14, T},
    {S, GroupBox, "Image", 5, 0, 380, 65, 0},
    {1001, AutoRadioButton, "No Image (just show the plasma)", 10, 10, 115, 8, G | T},
    {1002, AutoRadioButton, "Use built in image", 10, 20, 72, 8, T},
    {1003, AutoRadioButton, "Use Desktop as image", 10, 30, 88, 8, T},
    {1004, AutoRadioButton, "Use Desktop wallpaper as image", 10, 40, 115, 8, T},
    {1005, AutoRadioButton, "Use file as image", 10, 50, 68, 8, T},
    {1006, Edit, "", 80, 50, 270, 12, G | EDIT_STYLES | STYLE_ACCEPTFILES},
    {1007, PushButton, "Browse", 350, 50, 30, 13, T},
    {S, GroupBox, "Rendering", 5, 70, 310, 85, 0},
    {1009, AutoRadioButton, "Use image/desktop resolution and colour-depth (or something close to it)", 15, 80, 244, 8, G | T},
    {1010, AutoRadioButton, "Use the following resolution", 15, 90, 100, 8, T},
    {1011, DropDownList, "", 115, 90, 70, 68, G | T | STYLE_VSCROLL},
    {S, Label, "at", 190, 95, 10, 8, G},
    {1012, DropDownList, "", 205, 90, 60, 50, T | STYLE_VSCROLL},
    {1013, AutoCheckBox, "Zoom/Reduce image to fit screen", 15, 110, 119, 8, G | T},
    {S, GroupBox, "Effect of plasma on image (when using an image)", 5, 320, 310, 55, 0},
    {1090, AutoRadioButton, "RGB colourspace", 10, 330, 72, 8, G | T},
    {1091, AutoRadioButton, "HSV colourspace", 95, 330, 72, 8, T},
    {1092, AutoRadioButton, "HLS colourspace", 180, 330, 70, 8, T},
    {1093, AutoCheckBox, "Red", 15, 340, 30, 8, G | T},
    {1094, AutoCheckBox, "Green", 15, 350, 35, 8, T},
    {1095, AutoCheckBox, "Blue", 15, 360, 30, 8, T},
    {1096, AutoCheckBox, "Hue", 101, 340, 25, 8, G | T},
    {1097, AutoCheckBox, "Saturation", 101, 350, 45, 8, T},
    {1098, AutoCheckBox, "Value (brightness)", 101, 359, 70, 8, T},
    {1099, AutoCheckBox, "Hue", 185, 340, 30, 8, G | T},
    {1100, AutoCheckBox, "Lightness", 185, 350, 45, 8, T},
    {1101, AutoCheckBox, "Saturation", 185, 359, 45, 8, T},
    {S, Label, "Intensity (0-255)", 15, 205, 50, 8, G},
    {1034, Edit, "", 15, 215, 36, 12, G | EDIT_STYLES | STYLE_NUMBER},
    {S, GroupBox, "Global settings", 320, 70, 65, 245, 0},
    {S, Label, "Global Speed", 330, 85, 45, 8, G},
    {1008, Edit, "", 330, 95, 40, 12, G | EDIT_STYLES},
    {S, Label, "Plasma-seed multiplier", 255, 195, 40, 20, G},
    {1032, Edit, "", 255, 215, 40, 12, EDIT_STYLES},
    {1151, PushButton, "Test", 5, 391, 36, 13, G | T},
    {1150, PushButton, "About", 320, 391, 36, 13, G | T},
    {1014, AutoCheckBox, "Maintain aspect ratio when zooming", 140, 110, 126, 8, T},
    {S, GroupBox, "Global", 10, 170, 300, 75, 0},
    {S, Label, "Intensity rise time (seconds)", 75, 205, 90, 8, G},
    {1035, Edit, "", 75, 215, 36, 12, EDIT_STYLES},
    {1033, AutoCheckBox, "Full Intensity Wraparound  (recommended for when affecting just hue)", 15, 195, 230, 8, G | T},
    {1152, PushButton, "Restore Defaults", 320, 375, 65, 13, G | T},
    {1064, AutoRadioButton, "RGB", 90, 290, 30, 8, G},
    {1065, AutoRadioButton, "HSV", 120, 290, 30, 8, 0},
    {1066, AutoRadioButton, "HLS", 150, 290, 30, 8, 0},
    {S, GroupBox, "Plasma settings", 5, 160, 310, 90, 0},
    {S, GroupBox, "Plasma colours (when not using an image)", 5, 255, 310, 60, 0},
    {1031, Edit, "", 70, 180, 40, 12, G | EDIT_STYLES},
    {S, Label, "Plasma speed", 20, 180, 45, 8, G},
    {1060, Edit, "", 80, 265, 40, 12, G | EDIT_STYLES},
    {S, Label, "Plasma colour speed", 10, 265, 66, 8, G},
    {1061, AutoRadioButton, "Simple palette", 10, 280, 60, 8, G},
    {1062, AutoRadioButton, "Funky Palette effect", 10, 290, 80, 8, 0},
    {1063, AutoRadioButton, "Custom Palette", 10, 300, 65, 8, 0},
    {1067, Edit, "", 75, 300, 205, 12, G | EDIT_STYLES | STYLE_ACCEPTFILES},
    {1068, PushButton, "Browse", 280, 300, 30, 13, T},
    {1015, AutoCheckBox, "If image is smaller than screen, expand plasma to fill screen", 27, 125, 203, 10, G | T},
    {1016, AutoCheckBox, "Confine everything to square of smallest screen-dimension", 15, 140, 197, 10, T},
    {1036, AutoCheckBox, "Confine lissajousses to square of smallest plasma-dimension", 15, 230, 200, 10, T},
};

// The texts are fixed literals, so a value known only at run time has to be set through the
// control's id. That is why the Allegro, JPEG, PNG and settings-name lines have ids of their own,
// while the title lines share S.
const ControlTemplate about_controls[] = {
    {1200, DefaultPushButton, "Cool", 65, 130, 50, 16, T},
    {S, Label, "Lumivortex for Windows", 51, 16, 82, 8, G},
    {S, Label, "By Ferrin Holt", 64, 28, 56, 8, G},
    {S, Label, "Quillbend Software Presents", 50, 4, 84, 8, G},
    {1203, Label, "Built using Allegro 0.0.00 (WIP)", 30, 44, 102, 8, G},
    {1201, Label, "JPEG support: ENABLED", 30, 70, 104, 8, G},
    {1202, Label, "PNG support: ENABLED", 30, 80, 112, 8, G},
    {1204, Label, "build", 30, 52, 144, 8, G},
    {1224, Label, "INI settings name:", 10, 95, 165, 20, G},
};

// Common to both dialogs. The settings dialog adds DIALOG_ACCEPTFILES to go with its two file-name
// fields, which accept files themselves.
const unsigned BOX_STYLES = DIALOG_POPUP | DIALOG_VISIBLE | DIALOG_CAPTION | DIALOG_SYSMENU |
                            DIALOG_MODALFRAME | DIALOG_CENTER;

// The row counts come from sizeof, so a control added to a table is counted without further
// change; this works only while the tables are arrays visible here, not pointers. The About title
// is joined from adjacent literals, so LUMIVORTEX_VERSION must be a string literal macro.
const DialogTemplate templates[] = {
    {SETTINGS_DIALOG, true, "Lumivortex settings dialog", "MS Sans Serif", 8, 0, 0, 392, 410,
     BOX_STYLES | DIALOG_SETFOREGROUND | DIALOG_ACCEPTFILES, settings_controls,
     (int)(sizeof settings_controls / sizeof settings_controls[0])},
    {ABOUT_DIALOG, false, "About Lumivortex (version " LUMIVORTEX_VERSION ")", "MS Sans Serif", 8, 0, 0, 186, 156,
     BOX_STYLES, about_controls, (int)(sizeof about_controls / sizeof about_controls[0])},
};

}  // namespace

// Compares the id with each row in turn; an id that matches none gives null, which the caller has
// to test for.
const DialogTemplate* find_dialog_template(int id)
{
    // Iterates by reference because the address is returned: a copy in the loop variable would be
    // gone after the return.
    for (const DialogTemplate& t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}
