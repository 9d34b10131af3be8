// The dialog manager's own records behind the integer handles (GTK inside).
#pragma once

#include <gtk/gtk.h>
#include <vector>

#include "win_dialogs/dialog_manager.h"
#include "win_dialogs/dialog_template.h"

struct DialogRecord;

// Columns of a drop-down list's entries.
enum ItemColumn { ITEM_TEXT, ITEM_DATA };

struct ControlRecord {
    HWND handle = 0;
    int id = STATIC_ID;
    ControlKind kind = Label;
    unsigned styles = 0;
    GtkWidget* widget = nullptr;
    GtkWidget* none_radio = nullptr;  // radio buttons: the group's hidden member for "none checked"
    GtkListStore* items = nullptr;    // drop-down lists: text and item data
    long text_limit = 0;              // edits: typing limit, 0 for none
    DialogRecord* dialog = nullptr;
};

struct DialogRecord {
    HWND handle = 0;
    const DialogTemplate* layout_template = nullptr;
    DLGPROC proc = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;
    std::vector<ControlRecord*> controls;
    std::vector<GtkWidget*> none_radios;
    HWND owner = 0;
    GdkWindow* foreign_owner = nullptr;
    bool ended = false;
    bool destroyed = false;
    INT_PTR result = 0;
    int quiet = 0;  // > 0 while the program itself changes controls
};

DialogRecord* find_dialog(HWND handle);
ControlRecord* find_control(HWND handle);
ControlRecord* find_item(HWND dialog, int id);
HWND new_handle();
void register_control(ControlRecord* control);
void unregister_control(ControlRecord* control);

// Calls the dialog's procedure unless the dialog is already gone.
INT_PTR send_to_dialog(DialogRecord* dialog, UINT message, WPARAM wparam, LPARAM lparam);
void send_command(DialogRecord* dialog, int id, UINT code, HWND control);

// Builds the widgets of every control of the template into dialog->layout.
void create_controls(DialogRecord* dialog);
void destroy_controls(DialogRecord* dialog);

// Hands a text/uri-list drop to the dialog as WM_DROPFILES.
void deliver_uri_drop(DialogRecord* dialog, const char* const* uris);

// Tells the test hook, if any, that the dialog is on screen.
void dialog_shown(DialogRecord* dialog);

// Cuts a button's text that is wider than the button, as Windows clips it.
void shorten_child_label(GtkWidget* button);

// Pushes a check state without raising BN_CLICKED.
void set_button_checked(ControlRecord* control, bool checked);
