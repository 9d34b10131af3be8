// The controls of a dialog template as GTK widgets, and the notifications
// their user-side changes raise.
#include <cstring>
#include <string>

#include "win_dialogs/dialog_records.h"

namespace {

// Builds the GTK widgets of a dialog from its template and reports what the user does to them as
// WM_COMMAND messages. create_controls makes one record and one widget per template entry and
// places them in the dialog's layout; destroy_controls frees the records once the window is gone.
// The signal handlers share the dialog's quiet counter: code that changes a widget for the program
// raises it around the change, so that only the user's own changes reach the dialog procedure from
// here.
bool is_radio(const ControlRecord* c) { return c->kind == AutoRadioButton; }

void on_button_clicked(GtkButton*, gpointer data)
{
    ControlRecord* c = (ControlRecord*)data;
    // GTK emits "clicked" for gtk_toggle_button_set_active as well as for a mouse click, so only
    // the quiet counter tells the program's check from the user's.
    if (c->dialog->quiet > 0)
        return;
    // A radio button that a click in its group turned off says nothing.
    if (is_radio(c) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->widget)))
        return;
    send_command(c->dialog, c->id, BN_CLICKED, c->handle);
}

// A filtered insertion still ends here: the shortened text that on_entry_insert_text puts in
// raises "changed" itself, while a wholly refused one changes nothing and sends no EN_UPDATE.
void on_entry_changed(GtkEditable*, gpointer data)
{
    ControlRecord* c = (ControlRecord*)data;
    if (c->dialog->quiet > 0)
        return;  // SetDlgItemTextA sends its own single EN_UPDATE
    send_command(c->dialog, c->id, EN_UPDATE, c->handle);
}

// Typing only: digits-only edits refuse other characters, and the typing
// limit cuts what would not fit. Text the program sets is never filtered.
void on_entry_insert_text(GtkEditable* editable, const char* text, int length, int* position,
                          gpointer data)
{
    ControlRecord* c = (ControlRecord*)data;
    if (c->dialog->quiet > 0)
        return;
    // GTK may pass a negative length for text that ends in a null byte.
    if (length < 0)
        length = (int)strlen(text);
    std::string accepted;
    if (c->styles & STYLE_NUMBER) {
        for (int i = 0; i < length; i++) {
            if (text[i] < '0' || text[i] > '9') {
                accepted.clear();  // a non-digit refuses the whole insertion
                break;
            }
            accepted += text[i];
        }
    } else {
        accepted.assign(text, (size_t)length);
    }
    // With a limit of 5 and "abc" in the entry, pasting "wxyz" finds have = 3 and room = 2, so
    // "wx" goes in. A limit of zero or less means none is applied.
    if (c->text_limit > 0) {
        // Both counts are of characters, not bytes, so an accented letter uses up one place of the
        // limit, not two.
        long have = (long)g_utf8_strlen(gtk_entry_get_text(GTK_ENTRY(editable)), -1);
        long room = c->text_limit - have;
        if (room <= 0) {
            accepted.clear();
        } else if ((long)g_utf8_strlen(accepted.c_str(), -1) > room) {
            // The cut is found by character and then turned into a byte offset, so that a
            // multi-byte character is never split: "éa" with room for 1 keeps the two bytes of
            // "é".
            const char* end = g_utf8_offset_to_pointer(accepted.c_str(), room);
            accepted.resize((size_t)(end - accepted.c_str()));
        }
    }
    // Nothing was taken out, so GTK's own handler may insert the original text.
    if (accepted.size() == (size_t)length && memcmp(accepted.data(), text, (size_t)length) == 0)
        return;
    // The insertion below emits "insert-text" again; without the block this handler would be
    // entered a second time for text it has already filtered.
    g_signal_handlers_block_by_func(editable, (gpointer)on_entry_insert_text, data);
    if (!accepted.empty())
        gtk_editable_insert_text(editable, accepted.c_str(), (int)accepted.size(), position);
    g_signal_handlers_unblock_by_func(editable, (gpointer)on_entry_insert_text, data);
    // This handler runs before GTK's default one. Stopping the signal keeps the unfiltered text
    // from being inserted after the accepted part; position has already been moved on by the
    // nested insertion.
    g_signal_stop_emission_by_name(editable, "insert-text");
}

void on_combo_changed(GtkComboBox*, gpointer data)
{
    ControlRecord* c = (ControlRecord*)data;
    if (c->dialog->quiet > 0)
        return;
    // GTK also reports a change to no active entry, as index -1; that is no selection to tell the
    // procedure about.
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(c->widget)) >= 0)
        send_command(c->dialog, c->id, CBN_SELCHANGE, c->handle);
}

// Makes the widget for one template entry and connects its handlers with the record as their data,
// so the record must outlive the widget. radio_group_none carries the current radio group from one
// call to the next: the first radio button of a group fills it in, and create_controls resets it
// where a new group starts.
GtkWidget* make_widget(ControlRecord* c, const ControlTemplate& t, GtkWidget** radio_group_none,
                       DialogRecord* dialog)
{
    GtkWidget* w = nullptr;
    switch (t.kind) {
    case PushButton:
    case DefaultPushButton:
        w = gtk_button_new_with_label(t.text);
        g_signal_connect(w, "clicked", G_CALLBACK(on_button_clicked), c);
        break;
    case GroupBox:
        w = gtk_frame_new(t.text);
        break;
    case Label: {
        w = gtk_label_new(t.text);
        gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
        // The height is compared in the template's own units, before conversion to pixels: a label
        // of 16 or more wraps, a lower one stays on one line and is cut.
        if (t.height >= 16) {
            gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
            gtk_label_set_line_wrap_mode(GTK_LABEL(w), PANGO_WRAP_WORD_CHAR);
            gtk_label_set_max_width_chars(GTK_LABEL(w), 1);
        } else {
            // A label that may be shortened has a small minimum width. Otherwise its minimum would
            // be the whole text, which could outgrow the size that create_controls asks for.
            gtk_label_set_ellipsize(GTK_LABEL(w), PANGO_ELLIPSIZE_END);
        }
        break;
    }
    case AutoRadioButton:
        if (!*radio_group_none) {
            // Windows radio groups may have no button checked; a hidden
            // member of the GTK group stands for that state.
            *radio_group_none = gtk_radio_button_new(nullptr);
            // The hidden button is never put into a container, so nothing else would take its
            // floating reference. This makes the reference ours until destroy_controls drops it.
            g_object_ref_sink(*radio_group_none);
            dialog->none_radios.push_back(*radio_group_none);
        }
        // The hidden button was made first and is therefore the active one, so each visible button
        // joins the group unchecked.
        w = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(*radio_group_none), t.text);
        c->none_radio = *radio_group_none;
        shorten_child_label(w);
        g_signal_connect(w, "clicked", G_CALLBACK(on_button_clicked), c);
        break;
    case AutoCheckBox:
        w = gtk_check_button_new_with_label(t.text);
        shorten_child_label(w);
        g_signal_connect(w, "clicked", G_CALLBACK(on_button_clicked), c);
        break;
    case Edit:
        w = gtk_entry_new();
        gtk_entry_set_has_frame(GTK_ENTRY(w), (t.styles & STYLE_BORDER) != 0);
        // An entry's default minimum width is many characters; asking for one lets the template's
        // width decide.
        gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
        // The input purpose is only a hint to on-screen keyboards; on_entry_insert_text does the
        // refusing.
        if (t.styles & STYLE_NUMBER)
            gtk_entry_set_input_purpose(GTK_ENTRY(w), GTK_INPUT_PURPOSE_DIGITS);
        // Dropped files go to the dialog, not into the text.
        gtk_drag_dest_unset(w);
        g_signal_connect(w, "insert-text", G_CALLBACK(on_entry_insert_text), c);
        g_signal_connect(w, "changed", G_CALLBACK(on_entry_changed), c);
        break;
    case DropDownList: {
        // One column holds the text that is shown, the other the 64-bit value of CB_SETITEMDATA.
        // The record keeps its own reference to the store beside the combo box's, released in
        // destroy_controls.
        c->items = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT64);
        w = gtk_combo_box_new_with_model(GTK_TREE_MODEL(c->items));
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(w), cell, TRUE);
        gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(w), cell, "text", ITEM_TEXT, nullptr);
        g_signal_connect(w, "changed", G_CALLBACK(on_combo_changed), c);
        break;
    }
    }
    return w;
}

}  // namespace

// Texts wider than their control are cut, as a static control clips them.
void shorten_child_label(GtkWidget* button)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    if (child && GTK_IS_LABEL(child)) {
        gtk_label_set_ellipsize(GTK_LABEL(child), PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(GTK_LABEL(child), 0.0f);
    }
}

// Template order decides three things here: the Tab order, which radio buttons belong together,
// and the order of dialog->controls, in which searches by id take the first match.
void create_controls(DialogRecord* dialog)
{
    const DialogTemplate* t = dialog->layout_template;
    GtkWidget* radio_group_none = nullptr;
    GList* focus_chain = nullptr;
    GtkWidget* default_button = nullptr;
    for (int i = 0; i < t->control_count; i++) {
        const ControlTemplate& ct = t->controls[i];
        // The style closes the radio group before it, whatever kind of control carries it. Radio
        // buttons A and B followed by C with STYLE_GROUP give two groups, {A, B} and {C}, each
        // with its own hidden button.
        if (ct.styles & STYLE_GROUP)
            radio_group_none = nullptr;
        ControlRecord* c = new ControlRecord;
        c->handle = new_handle();
        c->id = ct.id;
        c->kind = ct.kind;
        c->styles = ct.styles;
        c->dialog = dialog;
        c->widget = make_widget(c, ct, &radio_group_none, dialog);
        int width = dialog_units_to_x(ct.width);
        // In a Windows template a drop-down list's height includes the opened list, so the closed
        // widget keeps its natural height (-1) instead.
        int height = ct.kind == DropDownList ? -1 : dialog_units_to_y(ct.height);
        gtk_widget_set_size_request(c->widget, width, height);
        gtk_layout_put(GTK_LAYOUT(dialog->layout), c->widget, dialog_units_to_x(ct.x), dialog_units_to_y(ct.y));
        if (ct.kind == DefaultPushButton)
            default_button = c->widget;
        // Radio buttons stay focusable even without STYLE_TABSTOP, because GTK's arrow keys move
        // the focus within their group. Other controls without the style cannot take the focus at
        // all.
        if ((ct.styles & STYLE_TABSTOP) || ct.kind == AutoRadioButton)
            focus_chain = g_list_append(focus_chain, c->widget);
        else
            gtk_widget_set_can_focus(c->widget, FALSE);
        dialog->controls.push_back(c);
        register_control(c);
    }
    // The container copies the list, so freeing its links afterwards leaves the chain intact.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(dialog->layout), focus_chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(focus_chain);
    if (default_button) {
        // GTK accepts a window's default widget only if it is already marked as able to be one.
        gtk_widget_set_can_default(default_button, TRUE);
        gtk_window_set_default(GTK_WINDOW(dialog->window), default_button);
    }
}

// Must run after the window is destroyed: until then the widgets' handlers still hold pointers to
// these records.
void destroy_controls(DialogRecord* dialog)
{
    for (ControlRecord* c : dialog->controls) {
        unregister_control(c);
        if (c->items)
            g_object_unref(c->items);
        delete c;
    }
    dialog->controls.clear();
    for (GtkWidget* none : dialog->none_radios) {
        gtk_widget_destroy(none);
        g_object_unref(none);
    }
    dialog->none_radios.clear();
}

// Checks or unchecks for the program without raising BN_CLICKED; other kinds of control are left
// alone.
void set_button_checked(ControlRecord* c, bool checked)
{
    if (c->kind != AutoRadioButton && c->kind != AutoCheckBox)
        return;
    // A counter rather than a flag, so that one quiet change inside another does not end the
    // silence early.
    c->dialog->quiet++;
    GtkToggleButton* button = GTK_TOGGLE_BUTTON(c->widget);
    // GTK has no way to turn off the active radio button directly, so the hidden member is turned
    // on in its place. That is done only if this button is on: with A checked, unchecking B must
    // not clear A.
    if (checked)
        gtk_toggle_button_set_active(button, TRUE);
    else if (c->kind == AutoCheckBox)
        gtk_toggle_button_set_active(button, FALSE);
    else if (gtk_toggle_button_get_active(button))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c->none_radio), TRUE);
    c->dialog->quiet--;
}
