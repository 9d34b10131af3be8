// MessageBoxA as a GTK message dialog.
#include "win_dialogs/message_box.h"

#include "win_dialogs/dialog_records.h"
#include "win_dialogs/gtk_start.h"

// Asks the user a question in a modal box and returns the Windows id of the answer. A hook, when
// set, answers before GTK is even opened, so it needs no display. Otherwise the type selects icon
// and buttons, a nested main loop waits for the response, and the owner dialog is brought back to
// the front.
static MessageBoxHook message_box_hook = nullptr;

void set_message_box_hook(MessageBoxHook hook) { message_box_hook = hook; }

int MessageBoxA(HWND owner, const char* text, const char* title, UINT type)
{
    if (message_box_hook)
        return message_box_hook(owner, text, title, type);
    if (!start_gtk())
        return 0;

    // The low four bits of the type choose the buttons and the next four the icon: 0x34 splits
    // into 0x30, a warning, and 0x04, Yes/No.
    const UINT icon = type & 0xF0;
    GtkMessageType kind = icon == MB_ICONERROR ? GTK_MESSAGE_ERROR
                          : icon == MB_ICONWARNING ? GTK_MESSAGE_WARNING
                                                   : GTK_MESSAGE_OTHER;
    const bool yes_no = (type & 0x0F) == MB_YESNO;
    DialogRecord* owner_dialog = find_dialog(owner);
    GtkWindow* parent = owner_dialog ? GTK_WINDOW(owner_dialog->window) : nullptr;
    // The text goes through "%s" so that a percent sign in it is shown and not read as a format.
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind,
                                            yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), title ? title : "");
    if (!parent)
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    if (kind != GTK_MESSAGE_OTHER) {
        // The theme no longer draws the icon by itself.
        GtkWidget* image = gtk_image_new_from_icon_name(kind == GTK_MESSAGE_ERROR ? "dialog-error"
                                                                                   : "dialog-warning",
                                                        GTK_ICON_SIZE_DIALOG);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
        g_object_set(box, "message-type", kind, nullptr);  // the image call forgot it
    }
    int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    // Lets GTK finish taking the box off the screen before the caller goes on, perhaps with long
    // work that runs no main loop.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    if (owner_dialog)
        gtk_window_present(GTK_WINDOW(owner_dialog->window));
    switch (response) {
    case GTK_RESPONSE_YES:
        return IDYES;
    case GTK_RESPONSE_NO:
        return IDNO;
    // The OK button's own response ends up here as well.
    default:
        // Closing a Yes/No box is No; closing an OK box is OK.
        return yes_no ? IDNO : IDOK;
    }
}
