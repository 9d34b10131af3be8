// Modal message boxes over the settings window, as GtkMessageDialogs.
#include "gtk_dialog/message_box.h"

#include "gtk_dialog/dialog_builder.h"
#include "gtk_dialog/gtk_start.h"

// One per process, like the dialog it answers for.
static MessageHook message_hook = nullptr;

void set_message_hook(MessageHook hook) { message_hook = hook; }

static bool run_box(SettingsWindow* owner, const char* title, const char* text, MessageIcon icon, bool yes_no)
{
    // Answered before GTK is started, so the hook works without a display.
    if (message_hook)
        return message_hook(MessageRequest{title, text, icon, yes_no});
    // With no display a question counts as No, and an OK box returns without being shown.
    if (!start_gtk())
        return false;
    GtkMessageType kind = icon == MessageErrorIcon     ? GTK_MESSAGE_ERROR
                          : icon == MessageWarningIcon ? GTK_MESSAGE_WARNING
                                                       : GTK_MESSAGE_OTHER;
    GtkWindow* parent = settings_window_gtk_window(owner);
    // The text goes through "%s" because the argument is a printf format: a "%" in a message must
    // come out as it is.
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK,
                                            "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), title);
    if (!parent)
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    if (kind != GTK_MESSAGE_OTHER) {
        // The theme no longer draws the icon by itself.
        GtkWidget* image = gtk_image_new_from_icon_name(kind == GTK_MESSAGE_ERROR ? "dialog-error" : "dialog-warning",
                                                        GTK_ICON_SIZE_DIALOG);
        // GTK 3 marks the image setter as deprecated; these macros silence the warning for this
        // one call.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
        g_object_set(box, "message-type", kind, nullptr);  // setting the image forgot it
    }
    // Runs a nested main loop until an answer comes, so timers and other sources go on running
    // behind the box.
    int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (parent)
        gtk_window_present(parent);
    // OK, Escape and the close box give other response codes, so they all come out as false;
    // show_message ignores the result.
    return response == GTK_RESPONSE_YES;
}

void show_message(SettingsWindow* owner, const char* title, const char* text, MessageIcon icon)
{
    run_box(owner, title, text, icon, false);
}

bool ask_yes_no(SettingsWindow* owner, const char* title, const char* text, MessageIcon icon)
{
    return run_box(owner, title, text, icon, true);
}
