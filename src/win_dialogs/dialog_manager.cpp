// Modal dialogs from templates: the handle table, the message loop, keys,
// the close box, the owner window and dropped files.
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <map>
#include <string>

#include "win_dialogs/dialog_records.h"
#include "win_dialogs/gtk_start.h"

namespace {

// Far above any X resource id (29 bits), so the two never meet.
const HWND FIRST_HANDLE = 0x40000000;
// Dialogs and controls draw from this one sequence and a number is not handed out again. A handle
// therefore names one thing at most, and a stale one finds nothing instead of a newer dialog.
HWND next_handle = FIRST_HANDLE;
// Holds a dialog from the start of DialogBoxParamA until its teardown. Code that runs later looks
// the handle up here instead of keeping a pointer to the record.
std::map<HWND, DialogRecord*> dialogs;
std::map<HWND, ControlRecord*> controls;
// Until use_dialog_templates sets it, DialogBoxParamA returns -1.
DialogTemplateLookup template_lookup = nullptr;

// Owned by the idle source that will deliver it. It names the dialog by handle, since the record
// may be deleted while the message waits.
struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Runs once from the main loop. A message whose dialog has gone meanwhile is dropped, but its
// memory is still freed.
gboolean deliver_posted(gpointer data)
{
    PostedMessage* m = (PostedMessage*)data;
    if (DialogRecord* d = find_dialog(m->window))
        send_to_dialog(d, m->message, m->wparam, m->lparam);
    delete m;
    return G_SOURCE_REMOVE;
}

ControlRecord* default_push_button(DialogRecord* d)
{
    for (ControlRecord* c : d->controls)
        if (c->kind == DefaultPushButton)
            return c;
    return nullptr;
}

// Sees keys before the focused widget does. Returning TRUE keeps Escape and Enter from that
// widget; FALSE lets all other keys through to it.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data)
{
    DialogRecord* d = (DialogRecord*)data;
    switch (event->keyval) {
    case GDK_KEY_Escape:
        // Sent whether or not the dialog has a control with the id IDCANCEL, hence the zero
        // handle.
        send_command(d, IDCANCEL, BN_CLICKED, 0);
        return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
        // A focused push button takes Enter itself; anywhere else it is the
        // default push button's (IDOK when there is none).
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(d->window));
        // Only the two push button kinds count here: Enter on a check box, radio button or edit
        // goes on to the default button.
        for (ControlRecord* c : d->controls)
            if (c->widget == focus && (c->kind == PushButton || c->kind == DefaultPushButton)) {
                send_command(d, c->id, BN_CLICKED, c->handle);
                return TRUE;
            }
        ControlRecord* def = default_push_button(d);
        send_command(d, def ? def->id : IDOK, BN_CLICKED, def ? def->handle : 0);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// If GTK handled the event itself, it would destroy the window while DialogBoxParamA is still
// looping over it.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    send_to_dialog((DialogRecord*)data, WM_CLOSE, 0, 0);
    return TRUE;  // the procedure decides; the window stays
}

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                           guint, guint time, gpointer data)
{
    gchar** uris = gtk_selection_data_get_uris(selection);
    // Null when the dropped data holds no URIs. The list is freed right after the call, so the
    // receiver cannot keep pointers into it.
    if (uris)
        deliver_uri_drop((DialogRecord*)data, uris);
    g_strfreev(uris);
    gtk_drag_finish(context, uris != nullptr, FALSE, time);
}

// The owner given as an X window id of another program.
void attach_foreign_owner(DialogRecord* d)
{
    // On another backend, such as Wayland, an X window id means nothing to GDK and the dialog gets
    // no owner.
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    // The focus may rest on the root window, which owns nobody's dialogs.
    if ((Window)d->owner == gdk_x11_window_get_xid(gdk_get_default_root_window()))
        return;
    // The id comes from outside and its window may vanish at any moment. Without the trap, the
    // resulting X error would end the program.
    gdk_x11_display_error_trap_push(display);
    d->foreign_owner = gdk_x11_window_foreign_new_for_display(display, (Window)d->owner);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!d->foreign_owner)
        return;  // no such window: the dialog stands alone
    // The dialog is not shown yet, so it has no GdkWindow until it is realized, and the owner is
    // set on that window, not on the widget.
    gtk_widget_realize(d->window);
    gdk_window_set_transient_for(gtk_widget_get_window(d->window), d->foreign_owner);
}

// The data is the handle itself, not a pointer to the record: the dialog may have ended, or been
// deleted, before the idle call comes.
gboolean call_shown_hook(gpointer data)
{
    HWND handle = (HWND)data;
    DialogRecord* d = find_dialog(handle);
    if (d && !d->ended)
        dialog_shown(d);
    return G_SOURCE_REMOVE;
}

// Takes the first in template order and passes over disabled controls, so the procedure should do
// its disabling in WM_INITDIALOG, which comes before this.
void focus_first_tab_stop(DialogRecord* d)
{
    for (ControlRecord* c : d->controls)
        if ((c->styles & STYLE_TABSTOP) && gtk_widget_get_sensitive(c->widget)) {
            gtk_widget_grab_focus(c->widget);
            return;
        }
}

}  // namespace

// Null for zero and for X window ids too, which is how callers tell this layer's dialogs from
// foreign windows.
DialogRecord* find_dialog(HWND handle)
{
    auto it = dialogs.find(handle);
    return it == dialogs.end() ? nullptr : it->second;
}

ControlRecord* find_control(HWND handle)
{
    auto it = controls.find(handle);
    return it == controls.end() ? nullptr : it->second;
}

// If several controls share an id, the first in the template is found. STATIC_ID is refused
// outright, even when controls carry it.
ControlRecord* find_item(HWND dialog, int id)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d || id == STATIC_ID)
        return nullptr;
    for (ControlRecord* c : d->controls)
        if (c->id == id)
            return c;
    return nullptr;
}

HWND new_handle() { return next_handle++; }
void register_control(ControlRecord* control) { controls[control->handle] = control; }
void unregister_control(ControlRecord* control) { controls.erase(control->handle); }

// Calls the procedure directly, so it has finished when this returns. Once the dialog is marked
// destroyed, nothing more reaches the procedure.
INT_PTR send_to_dialog(DialogRecord* d, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!d || d->destroyed)
        return 0;
    return d->proc(d->handle, message, wparam, lparam);
}

// The id goes into the low word and the code into the high word: id 1002 (0x03EA) with EN_UPDATE
// (0x0400) gives 0x040003EA.
void send_command(DialogRecord* d, int id, UINT code, HWND control)
{
    send_to_dialog(d, WM_COMMAND, MAKEWPARAM((unsigned)id, code), (LPARAM)control);
}

void use_dialog_templates(DialogTemplateLookup lookup)
{
    template_lookup = lookup;
}

// May be called from another dialog's procedure. Each call then loops on its own record, and the
// outer one cannot return before the inner one has.
INT_PTR DialogBoxParamA(HINSTANCE, int template_id, HWND owner, DLGPROC proc, LPARAM param)
{
    const DialogTemplate* t = template_lookup ? template_lookup(template_id) : nullptr;
    if (!t || !proc || !start_gtk())
        return -1;

    DialogRecord* d = new DialogRecord;
    d->handle = new_handle();
    d->layout_template = t;
    d->proc = proc;
    d->owner = owner;
    // Registered before any message is sent, so that the procedure can already use the handle in
    // WM_INITDIALOG.
    dialogs[d->handle] = d;

    d->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // This reference keeps the window object valid after gtk_widget_destroy, until the unref at
    // the end.
    g_object_ref_sink(d->window);
    GtkWindow* window = GTK_WINDOW(d->window);
    gtk_window_set_title(window, t->caption);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_style_context_add_class(gtk_widget_get_style_context(d->window), "lv-dialog");
    // A layout asks for its own size only, so the client area is the
    // template's whatever the controls would like; it clips them, too.
    d->layout = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_size_request(d->layout, dialog_units_to_x(t->width), dialog_units_to_y(t->height));
    gtk_layout_set_size(GTK_LAYOUT(d->layout), dialog_units_to_x(t->width), dialog_units_to_y(t->height));
    gtk_container_add(GTK_CONTAINER(d->window), d->layout);
    create_controls(d);

    g_signal_connect(d->window, "key-press-event", G_CALLBACK(on_key_press), d);
    g_signal_connect(d->window, "delete-event", G_CALLBACK(on_delete), d);
    if (t->styles & DIALOG_ACCEPTFILES) {
        static GtkTargetEntry uri_target = {(gchar*)"text/uri-list", 0, 0};
        gtk_drag_dest_set(d->window, GTK_DEST_DEFAULT_ALL, &uri_target, 1, GDK_ACTION_COPY);
        g_signal_connect(d->window, "drag-data-received", G_CALLBACK(on_drag_data_received), d);
    }

    // The owner may be one of our dialogs, an X window id, or zero for none; the table is asked
    // first.
    DialogRecord* owner_dialog = find_dialog(owner);
    if (owner_dialog)
        gtk_window_set_transient_for(window, GTK_WINDOW(owner_dialog->window));
    else if (owner)
        attach_foreign_owner(d);

    // A non-zero answer asks for the default focus; zero means the procedure has placed it.
    if (send_to_dialog(d, WM_INITDIALOG, 0, param))
        focus_first_tab_stop(d);
    // A procedure that calls EndDialog during WM_INITDIALOG ends the dialog without its window
    // ever showing.
    if (!d->ended) {
        gtk_widget_show_all(d->window);
        gtk_window_present(window);
        g_idle_add(call_shown_hook, (gpointer)d->handle);
        // Each pass waits for an event and handles it; EndDialog, called from within one, sets the
        // flag that is tested next.
        while (!d->ended)
            gtk_main_iteration();
    }

    // Sent while the controls still exist, so the procedure can read them one last time. Only then
    // is the dialog closed to messages.
    send_to_dialog(d, WM_DESTROY, 0, 0);
    d->destroyed = true;
    INT_PTR result = d->result;
    // The widgets go before the records that their handlers point to, and the result was copied
    // because the record goes too.
    gtk_widget_destroy(d->window);
    destroy_controls(d);
    g_object_unref(d->window);
    if (d->foreign_owner)
        g_object_unref(d->foreign_owner);
    dialogs.erase(d->handle);
    delete d;
    // Let the window really go before the caller goes on, and give the
    // owner dialog back the keyboard.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    // Looked up again instead of reusing owner_dialog, since much has run since then.
    if (DialogRecord* o = find_dialog(owner))
        gtk_window_present(GTK_WINDOW(o->window));
    return result;
}

// Only marks the end and hides the window; DialogBoxParamA does the teardown once its loop sees
// the flag. The procedure may therefore go on using its controls after this call. The first result
// counts, and a second call returns FALSE.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogRecord* d = find_dialog(dialog);
    if (!d || d->ended)
        return FALSE;
    d->ended = true;
    d->result = result;
    gtk_widget_hide(d->window);
    return TRUE;
}

// Takes dialog handles only, not those of controls. It returns before the procedure runs, and TRUE
// means queued: the message is lost if the dialog goes first.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!find_dialog(window))
        return FALSE;
    g_idle_add(deliver_posted, new PostedMessage{window, message, wparam, lparam});
    return TRUE;
}

BOOL SetForegroundWindow(HWND window)
{
    DialogRecord* d = find_dialog(window);
    if (!d)
        return FALSE;
    gtk_window_present(GTK_WINDOW(d->window));
    return TRUE;
}
