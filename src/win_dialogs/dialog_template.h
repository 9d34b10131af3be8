// Dialog templates held as data: every control's id, kind, text, position,
// size and styles, in dialog units and in template (= tab) order.
#pragma once

enum ControlKind {
    PushButton,
    DefaultPushButton,
    GroupBox,
    Label,
    AutoRadioButton,
    AutoCheckBox,
    Edit,
    DropDownList,
};

// Control styles.
const unsigned STYLE_GROUP = 1u << 0;        // starts a group (radio groups run to the next one)
const unsigned STYLE_TABSTOP = 1u << 1;
const unsigned STYLE_BORDER = 1u << 2;
const unsigned STYLE_AUTOHSCROLL = 1u << 3;
const unsigned STYLE_NUMBER = 1u << 4;       // an edit that takes digits only
const unsigned STYLE_VSCROLL = 1u << 5;
const unsigned STYLE_ACCEPTFILES = 1u << 6;
const unsigned STYLE_MODALFRAME = 1u << 7;

// Dialog styles.
const unsigned DIALOG_POPUP = 1u << 0;
const unsigned DIALOG_VISIBLE = 1u << 1;
const unsigned DIALOG_CAPTION = 1u << 2;
const unsigned DIALOG_SYSMENU = 1u << 3;
const unsigned DIALOG_MODALFRAME = 1u << 4;
const unsigned DIALOG_CENTER = 1u << 5;
const unsigned DIALOG_SETFOREGROUND = 1u << 6;
const unsigned DIALOG_ACCEPTFILES = 1u << 7;

const int STATIC_ID = -1;  // a control without an id of its own

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y;
    int width, height;
    unsigned styles;
};

struct DialogTemplate {
    int id;
    bool extended;
    const char* caption;
    const char* font_name;
    int font_points;
    int x, y;
    int width, height;
    unsigned styles;
    const ControlTemplate* controls;
    int control_count;
};

// Where the templates of the program's dialog resources are found: the
// template of an id, or null. DialogBoxParamA asks the one given last.
typedef const DialogTemplate* (*DialogTemplateLookup)(int id);
void use_dialog_templates(DialogTemplateLookup lookup);

// Dialog units to pixels, for an 8-point sans font at 96 dpi.
inline int dialog_units_to_x(int units) { return (units * 3 + 1) / 2; }
inline int dialog_units_to_y(int units) { return (units * 13 + 4) / 8; }
