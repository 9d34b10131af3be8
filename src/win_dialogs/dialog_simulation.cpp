// What a user does to a dialog, through the signals GTK raises for it.
#include <gdk/gdkkeysyms.h>
#include <string>

#include "win_dialogs/dialog_records.h"
#include "win_dialogs/dialog_simulation.h"

namespace {

// Plays the user's part on dialogs named by handle. Each action looks up the live record, then
// works on its GTK widget, so the dialog's own signal handlers run as they would for real input. A
// handle or id that is not found ends in false, null, an empty string or no action. The two
// variables here hold the single shown hook, which set_dialog_shown_hook stores and dialog_shown
// calls.
DialogShownHook shown_hook = nullptr;
void* shown_hook_data = nullptr;

}  // namespace

void set_dialog_shown_hook(DialogShownHook hook, void* data)
{
    shown_hook = hook;
    shown_hook_data = data;
}

void dialog_shown(DialogRecord* dialog)
{
    // The hook runs inside this call, so whatever it does to the dialog happens before the caller
    // goes on.
    if (shown_hook)
        shown_hook(dialog->handle, dialog->layout_template->id, shown_hook_data);
}

// Sensitivity here includes the parents', so a control inside a disabled container is refused too.
static ControlRecord* usable_item(HWND dialog, int id)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c || !gtk_widget_is_sensitive(c->widget))
        return nullptr;
    return c;
}

bool user_click(HWND dialog, int id)
{
    ControlRecord* c = usable_item(dialog, id);
    // Check boxes and radio buttons derive from GtkButton and pass this test; labels, edits and
    // drop-down lists do not.
    if (!c || !GTK_IS_BUTTON(c->widget))
        return false;
    gtk_button_clicked(GTK_BUTTON(c->widget));
    return true;
}

bool user_type(HWND dialog, int id, const char* text)
{
    ControlRecord* c = usable_item(dialog, id);
    if (!c || c->kind != Edit)
        return false;
    GtkEditable* editable = GTK_EDITABLE(c->widget);
    gtk_widget_grab_focus(c->widget);
    // An end of -1 means up to the last character. Handlers of the edit can see it empty before
    // the first new character arrives.
    gtk_editable_delete_text(editable, 0, -1);
    int position = 0;
    for (const char* p = text; *p; p = g_utf8_next_char(p)) {
        // The cursor goes back to the end before each character, because a handler may have
        // changed the text after the last one. The length passed is in bytes but the position in
        // characters: "é" is 2 bytes and moves the position by 1.
        gtk_editable_set_position(editable, -1);
        position = gtk_editable_get_position(editable);
        gtk_editable_insert_text(editable, p, (int)(g_utf8_next_char(p) - p), &position);
    }
    return true;
}

bool user_select(HWND dialog, int id, int index)
{
    ControlRecord* c = usable_item(dialog, id);
    if (!c || c->kind != DropDownList)
        return false;
    // The index is not checked, so true only says that the list could be used. Picking the entry
    // that is already active raises no change signal.
    gtk_combo_box_set_active(GTK_COMBO_BOX(c->widget), index);
    return true;
}

void user_press_key(HWND dialog, SimulatedKey key)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d)
        return;
    // A widget has no GdkWindow until it is realized, and the event needs one.
    gtk_widget_realize(d->window);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the window, so the event must be given its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(d->window)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = key == KeyEscape ? GDK_KEY_Escape : GDK_KEY_Return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // GTK expects a key event to carry its device and warns about one that does not.
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    // Handlers run before this returns and may end the dialog, so d is not used afterwards.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void user_close(HWND dialog)
{
    // GTK delivers the close from its main loop, so the dialog is still there when this returns.
    if (DialogRecord* d = find_dialog(dialog))
        gtk_window_close(GTK_WINDOW(d->window));
}

void user_drop_uri_list(HWND dialog, const char* uri_list)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d)
        return;
    gchar** uris = g_uri_list_extract_uris(uri_list);
    deliver_uri_drop(d, uris);
    g_strfreev(uris);
}

bool control_rectangle(HWND dialog, int id, int* x, int* y, int* width, int* height)
{
    ControlRecord* c = find_item(dialog, id);
    if (!c)
        return false;
    GtkAllocation a;
    // The allocation comes from GTK's layout pass, so the numbers mean something only once the
    // dialog has been laid out.
    gtk_widget_get_allocation(c->widget, &a);
    *x = a.x;
    *y = a.y;
    *width = a.width;
    *height = a.height;
    return true;
}

std::string list_entry_text(HWND dialog, int id, int index)
{
    ControlRecord* c = find_item(dialog, id);
    GtkTreeIter iter;
    // GTK requires a child number of at least 0, so a negative index has to be caught first.
    if (!c || c->kind != DropDownList || index < 0 ||
        !gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(c->items), &iter, nullptr, index))
        return "";
    gchar* text = nullptr;
    // The model hands out a copy of the string, which is freed below once it is in the result.
    gtk_tree_model_get(GTK_TREE_MODEL(c->items), &iter, 0, &text, -1);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool dialog_client_size(HWND dialog, int* width, int* height)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d)
        return false;
    GtkAllocation a;
    gtk_widget_get_allocation(d->layout, &a);
    *width = a.width;
    *height = a.height;
    return true;
}

// The string belongs to the window; copy it if it must outlive the dialog or a change of title.
const char* dialog_title(HWND dialog)
{
    DialogRecord* d = find_dialog(dialog);
    return d ? gtk_window_get_title(GTK_WINDOW(d->window)) : nullptr;
}

bool dialog_has_owner_window(HWND dialog)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d)
        return false;
    return gtk_window_get_transient_for(GTK_WINDOW(d->window)) != nullptr || d->foreign_owner != nullptr;
}

void run_pending_events()
{
    // Handlers may queue further events, which this loop runs as well.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}
