// Messages and calls on single controls: texts, checks, list entries, enabling.
#include <cstring>

#include "system/utf8_prefix.h"
#include "win_dialogs/dialog_records.h"

// Carries out the Windows calls on single controls: each finds its control or dialog by handle and
// id, then acts on the GTK widget according to the control's kind. A list's entries live in the
// control's list store, and nth_item is the range check for every index that comes from the
// program. Changes that could set off the signal handlers are made with the dialog's quiet counter
// raised, so the procedure hears of them only where a notification is sent here on purpose.
static GtkTreeIter* nth_item(ControlRecord* c, long index, GtkTreeIter* iter)
{
    if (index < 0 || !gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(c->items), iter, nullptr, (int)index))
        return nullptr;
    return iter;
}

// A missing control, or a message its kind does not know, gives 0, which for some list messages is
// also a valid answer.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c)
        return 0;
    if (c->kind == Edit && message == EM_LIMITTEXT) {
        // Zero asks for the largest limit, not for none at all. The limit holds for later typing
        // only; text already in the edit is not cut.
        c->text_limit = wparam == 0 ? 0x7FFFFFFE : (long)wparam;
        return 0;
    }
    if (c->kind != DropDownList)
        return 0;
    GtkTreeModel* model = GTK_TREE_MODEL(c->items);
    GtkTreeIter iter;
    switch (message) {
    case CB_ADDSTRING: {
        c->dialog->quiet++;
        // Position -1 appends. The store copies the text, so the caller's string need not last,
        // and the entry's value is 0 until CB_SETITEMDATA.
        gtk_list_store_insert_with_values(c->items, &iter, -1, ITEM_TEXT, (const char*)lparam, ITEM_DATA,
                                          (gint64)0, -1);
        c->dialog->quiet--;
        // The new entry is the last one, so its index is the count less one: a fourth entry
        // returns 3.
        return gtk_tree_model_iter_n_children(model, nullptr) - 1;
    }
    case CB_SETITEMDATA:
        if (!nth_item(c, (long)wparam, &iter))
            return CB_ERR;
        gtk_list_store_set(c->items, &iter, ITEM_DATA, (gint64)lparam, -1);
        return TRUE;
    case CB_GETITEMDATA: {
        if (!nth_item(c, (long)wparam, &iter))
            return CB_ERR;
        gint64 data = 0;
        gtk_tree_model_get(model, &iter, ITEM_DATA, &data, -1);
        return (LRESULT)data;
    }
    case CB_SETCURSEL: {
        // A program clears the selection by passing -1, which the cast restores from the unsigned
        // wparam. Any index out of range clears it as well, and both return CB_ERR.
        long index = (long)(intptr_t)wparam;
        bool valid = nth_item(c, index, &iter) != nullptr;
        c->dialog->quiet++;
        gtk_combo_box_set_active(GTK_COMBO_BOX(c->widget), valid ? (int)index : -1);
        c->dialog->quiet--;
        return valid ? index : CB_ERR;
    }
    case CB_GETCURSEL: {
        int active = gtk_combo_box_get_active(GTK_COMBO_BOX(c->widget));
        return active < 0 ? CB_ERR : active;
    }
    case CB_RESETCONTENT:
        // Clearing the store also drops the active entry, which GTK would report as a change.
        c->dialog->quiet++;
        gtk_list_store_clear(c->items);
        c->dialog->quiet--;
        return 0;
    case CB_GETCOUNT:
        return gtk_tree_model_iter_n_children(model, nullptr);
    default:
        return 0;
    }
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c)
        return FALSE;
    switch (c->kind) {
    case Edit:
        // Raising the counter also turns off the digit and length filters, so the program's text
        // goes in whole.
        c->dialog->quiet++;
        gtk_entry_set_text(GTK_ENTRY(c->widget), text);
        c->dialog->quiet--;
        // Exactly one EN_UPDATE, also when the text did not change.
        send_command(c->dialog, c->id, EN_UPDATE, c->handle);
        break;
    case Label:
        gtk_label_set_text(GTK_LABEL(c->widget), text);
        break;
    case GroupBox:
        gtk_frame_set_label(GTK_FRAME(c->widget), text);
        break;
    case DropDownList:
        return FALSE;
    default:
        gtk_button_set_label(GTK_BUTTON(c->widget), text);
        // Setting the text makes GTK build a new label inside the button, without the shortening
        // given to the old one.
        shorten_child_label(c->widget);
        break;
    }
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size)
{
    if (size <= 0)
        return 0;
    // Done before the lookup, so the caller gets an empty string even if the control is missing or
    // is a drop-down list.
    buffer[0] = '\0';
    ControlRecord* c = find_item(dialog, id);
    if (!c)
        return 0;
    const char* text = "";
    switch (c->kind) {
    case Edit:
        text = gtk_entry_get_text(GTK_ENTRY(c->widget));
        break;
    case Label:
        text = gtk_label_get_text(GTK_LABEL(c->widget));
        break;
    case GroupBox:
        text = gtk_frame_get_label(GTK_FRAME(c->widget));
        break;
    case DropDownList:
        return 0;
    default:
        text = gtk_button_get_label(GTK_BUTTON(c->widget));
        break;
    }
    // GTK returns null for a frame that has no label.
    if (!text)
        text = "";
    // One byte is kept for the terminator: a buffer of 8 passes a limit of 7, and buffer[n] stays
    // inside as long as n does not exceed it.
    size_t n = utf8_prefix_length(text, (size_t)size - 1);
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    return (UINT)n;
}

// The range includes both ends. With ids 10 to 12 and check_id 11, 10 and 12 are turned off and
// then 11 on.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d)
        return FALSE;
    // Turn the others off first, so a group never passes through two checked.
    for (ControlRecord* c : d->controls)
        if (c->id >= first_id && c->id <= last_id && c->id != check_id)
            set_button_checked(c, false);
    // A check_id outside the range leaves the whole range unchecked.
    if (check_id >= first_id && check_id <= last_id)
        if (ControlRecord* c = find_item(dialog, check_id))
            set_button_checked(c, true);
    return TRUE;
}

// Any value other than BST_CHECKED unchecks.
BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c)
        return FALSE;
    set_button_checked(c, check == BST_CHECKED);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c || (c->kind != AutoRadioButton && c->kind != AutoCheckBox))
        return BST_UNCHECKED;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->widget)) ? BST_CHECKED : BST_UNCHECKED;
}

HWND GetDlgItem(HWND dialog, int id)
{
    ControlRecord* c = find_item(dialog, id);
    return c ? c->handle : 0;
}

// Accepts a control's or a dialog's handle; foreign X window ids and zero give null.
static GtkWidget* widget_of(HWND window)
{
    if (ControlRecord* c = find_control(window))
        return c->widget;
    if (DialogRecord* d = find_dialog(window))
        return d->window;
    return nullptr;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    GtkWidget* w = widget_of(window);
    if (!w)
        return FALSE;
    BOOL was_disabled = !gtk_widget_get_sensitive(w);
    gtk_widget_set_sensitive(w, enable != 0);
    return was_disabled;
}

// Tells the widget's own state, not its parents': a control in a disabled dialog still counts as
// enabled.
BOOL IsWindowEnabled(HWND window)
{
    GtkWidget* w = widget_of(window);
    return w && gtk_widget_get_sensitive(w);
}
