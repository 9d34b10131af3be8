// The GTK stand-in for the Windows dialog manager: layout from the
// templates, and the message semantics the dialog procedures rely on.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "resources/dialog_templates.h"
#include "test_process.h"
#include "win_dialogs/dialog_manager.h"
#include "win_dialogs/dialog_simulation.h"
#include "win_dialogs/dialog_template.h"
#include "win_dialogs/dropped_files.h"
#include "win_dialogs/message_box.h"
#include "win_dialogs/open_file_dialog.h"
#include "xvfb_server.h"

namespace {

// GoogleTest takes ownership of the object registered below, runs SetUp before the first test and
// TearDown after the last, so the tests share one X server and must leave no windows behind for
// each other.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        server = new XvfbServer();
        // A fatal failure here keeps GoogleTest from running the tests at all, so none of them
        // starts without a display.
        ASSERT_TRUE(server->ok());
        // This has to be set before GTK opens its display. The last argument replaces a DISPLAY
        // already in the environment, so the windows go to the private server and not to the
        // desktop the tests were started from.
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);  // the file chooser keeps its state there
    }
    void TearDown() override { delete server; }
    XvfbServer* server = nullptr;
};
::testing::Environment* const display_environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// For messages other than WM_COMMAND both id and code stay 0, so that whole lists can be compared
// with ==.
struct Message {
    UINT message;
    unsigned id;    // WM_COMMAND: control id
    unsigned code;  // WM_COMMAND: notification
    bool operator==(const Message& o) const { return message == o.message && id == o.id && code == o.code; }
};

// GoogleTest finds this by the argument's type and uses it to print the lists when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Message& m)
{
    return os << "{" << m.message << ", " << m.id << ", " << m.code << "}";
}

// These are globals because the dialog procedure and the shown hook are plain function pointers
// and cannot capture anything. run_dialog clears received and sets body; a test that reads dropped
// has to clear it itself.
std::vector<Message> received;
std::function<void(HWND)> body;
std::vector<std::string> dropped;

// Records first and decides nothing: it never calls EndDialog, so a dialog stays open through
// IDOK, IDCANCEL or WM_CLOSE until the body or run_body ends it. FALSE is a dialog procedure's
// answer for a message it did not process.
INT_PTR recording_proc(HWND, UINT message, WPARAM wparam, LPARAM lparam)
{
    (void)lparam;
    // The low word of wparam holds the control id and the high word the notification, so
    // MAKEWPARAM(1152, BN_CLICKED) is recorded as id 1152 with code BN_CLICKED.
    if (message == WM_COMMAND)
        received.push_back({message, LOWORD(wparam), HIWORD(wparam)});
    else
        received.push_back({message, 0, 0});
    if (message == WM_DROPFILES) {
        HDROP drop = (HDROP)wparam;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; i++) {
            // Without a buffer the call returns the length of the name, not counting the
            // terminator. Only the size of this string is used: the real copy below must report
            // the same length.
            std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
            char buffer[512];
            EXPECT_EQ(DragQueryFileA(drop, i, buffer, sizeof buffer), path.size());
            dropped.push_back(buffer);
        }
        // Six bytes hold five characters and the terminator, so "/tmp/first file.png" must come
        // back as "/tmp/". The first path dropped by a test therefore needs at least five
        // characters.
        char small[6];
        if (count > 0) {
            EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 5u);
            EXPECT_EQ(strlen(small), 5u);
        }
        // Valid indexes end at count - 1, so count itself must copy nothing.
        EXPECT_EQ(DragQueryFileA(drop, count, small, sizeof small), 0u);
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Called while the dialog is up, and the reason a run ends at all. If the body has already ended
// the dialog, this second EndDialog is refused and the body's result stands; otherwise the result
// is 7.
void run_body(HWND dialog, int, void*)
{
    body(dialog);
    EndDialog(dialog, 7);
}

// Blocks until the dialog has ended, which is why the callers' lambdas may capture locals by
// reference.
INT_PTR run_dialog(int template_id, std::function<void(HWND)> what)
{
    // Cleared before the dialog exists, so WM_INITDIALOG is the first entry the body can see.
    received.clear();
    body = std::move(what);
    set_dialog_shown_hook(run_body, nullptr);
    use_dialog_templates(find_dialog_template);
    INT_PTR result = DialogBoxParamA(nullptr, template_id, 0, recording_proc, 0);
    // Without this, a later dialog opened outside run_dialog would run the old body, whose
    // captured locals may be gone.
    set_dialog_shown_hook(nullptr, nullptr);
    return result;
}

// Reads through the dialog call under test, so texts over 255 characters come back cut, and an id
// without a control gives an empty string.
std::string text_of(HWND dialog, int id)
{
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// A horizontal dialog unit is a quarter of the base character width and a vertical one an eighth
// of its height, so 1.5 and 1.625 stand for a character of 6 x 13 pixels. A control 10 units wide
// and 8 high must measure 15 x 13 pixels.
TEST(DialogManager, PlacesEveryControlAtItsTemplatePosition)
{
    for (int template_id : {105, 107}) {
        const DialogTemplate* t = find_dialog_template(template_id);
        ASSERT_NE(t, nullptr);
        // Fixes the size of both tables, so the loop below cannot pass by visiting fewer controls.
        EXPECT_EQ(t->control_count, template_id == 105 ? 62 : 9);
        run_dialog(template_id, [&](HWND d) {
            int width = 0, height = 0;
            // An ASSERT inside the lambda leaves only the lambda; run_body then still ends the
            // dialog, so the run does not hang.
            ASSERT_TRUE(dialog_client_size(d, &width, &height));
            EXPECT_EQ(width, std::lround(t->width * 1.5));
            EXPECT_EQ(height, std::lround(t->height * 1.625));
            EXPECT_STREQ(dialog_title(d), t->caption);
            for (int i = 0; i < t->control_count; i++) {
                const ControlTemplate& c = t->controls[i];
                int x, y, w, h;
                if (c.id == STATIC_ID)
                    continue;
                ASSERT_TRUE(control_rectangle(d, c.id, &x, &y, &w, &h)) << c.id;
                EXPECT_EQ(x, std::lround(c.x * 1.5)) << c.id;
                EXPECT_EQ(y, std::lround(c.y * 1.625)) << c.id;
                EXPECT_EQ(w, std::lround(c.width * 1.5)) << c.id;
                // A drop-down list's template height is that of its dropped list; a text
                // line may need a pixel or two more than 8 units with another font.
                long height_px = std::lround(c.height * 1.625);
                if (c.kind == PushButton || c.kind == DefaultPushButton || c.kind == Edit) {
                    EXPECT_EQ(h, height_px) << c.id;
                } else if (c.kind != DropDownList) {
                    // For a line of 8 units this accepts 13 to 16 pixels.
                    EXPECT_GE(h, height_px) << c.id;
                    EXPECT_LE(h, height_px + 3) << c.id;
                }
                // Nothing has filled the lists at this point, so a drop-down list has no selected
                // entry and reads as empty.
                EXPECT_EQ(text_of(d, c.id), c.kind == DropDownList ? "" : c.text) << c.id;
            }
        });
    }
}

TEST(DialogManager, RunsInitFirstDestroyLastAndReturnsTheEndResult)
{
    // EndDialog is called three times here: 42 by the body, 43 by the body, then 7 by run_body.
    // Only the first counts, hence the 42 expected below.
    INT_PTR result = run_dialog(105, [](HWND d) {
        // The body runs after WM_INITDIALOG was handled and before anything else reached the
        // procedure.
        EXPECT_EQ(received.size(), 1u);
        EXPECT_TRUE(EndDialog(d, 42));
        EXPECT_FALSE(EndDialog(d, 43)) << "only once";
    });
    EXPECT_EQ(result, 42);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.front().message, WM_INITDIALOG);
    EXPECT_EQ(received.back().message, WM_DESTROY);
    // The template lookup installed by run_dialog is still in use and knows no 999, so the call
    // must return -1 at once instead of waiting in a loop.
    EXPECT_EQ(DialogBoxParamA(nullptr, 999, 0, recording_proc, 0), -1) << "unknown template";
}

// One user or program action and the WM_COMMANDs it must raise.
struct Action {
    const char* what;
    std::function<void(HWND)> act;
    // Compared as a whole and in order, so an empty list claims that the action raises nothing.
    std::vector<Message> raised;
};

Message command(unsigned id, unsigned code) { return {WM_COMMAND, id, code}; }

// All rows act on one open dialog, and their order matters: the radio click needs the earlier
// check on 1003 to move away from, the user's selection needs the filled list, and the checks
// after the loop read what is left.
TEST(DialogManager, RaisesNotificationsForUsersAndEditsOnly)
{
    const Action actions[] = {
        {"program sets a text", [](HWND d) { SetDlgItemTextA(d, 1008, "1.5"); }, {command(1008, EN_UPDATE)}},
        {"program sets the same text", [](HWND d) { SetDlgItemTextA(d, 1008, "1.5"); }, {command(1008, EN_UPDATE)}},
        {"user types two keys into an empty edit", [](HWND d) { user_type(d, 1031, "12"); },
         {command(1031, EN_UPDATE), command(1031, EN_UPDATE)}},
        {"program checks a radio button", [](HWND d) { CheckRadioButton(d, 1001, 1005, 1003); }, {}},
        {"program checks a box", [](HWND d) { CheckDlgButton(d, 1013, BST_CHECKED); }, {}},
        {"user clicks a radio button", [](HWND d) { user_click(d, 1002); }, {command(1002, BN_CLICKED)}},
        {"user clicks the checked radio button", [](HWND d) { user_click(d, 1002); }, {command(1002, BN_CLICKED)}},
        {"user clicks a box", [](HWND d) { user_click(d, 1016); }, {command(1016, BN_CLICKED)}},
        {"user clicks a push button", [](HWND d) { user_click(d, 1151); }, {command(1151, BN_CLICKED)}},
        {"program fills and selects a list",
         [](HWND d) {
             for (const char* text : {"a", "b", "c"})
                 SendDlgItemMessageA(d, 1011, CB_ADDSTRING, 0, (LPARAM)text);
             // Selects "b", so that the user's choice of index 2 in the next row is a real change
             // of selection.
             SendDlgItemMessageA(d, 1011, CB_SETCURSEL, 1, 0);
         },
         {}},
        {"user selects an entry", [](HWND d) { user_select(d, 1011, 2); }, {command(1011, CBN_SELCHANGE)}},
        {"program empties the list", [](HWND d) { SendDlgItemMessageA(d, 1011, CB_RESETCONTENT, 0, 0); }, {}},
        {"user clicks a disabled button",
         [](HWND d) {
             // The button stays disabled after this row; the check after the loop relies on that
             // when it enables it again.
             EnableWindow(GetDlgItem(d, 1150), FALSE);
             EXPECT_FALSE(user_click(d, 1150));
         },
         {}},
        {"Escape", [](HWND d) { user_press_key(d, KeyEscape); }, {command(IDCANCEL, BN_CLICKED)}},
        {"Enter in an edit", [](HWND d) { user_type(d, 1008, ""); user_press_key(d, KeyReturn); },
         {command(1008, EN_UPDATE), command(IDOK, BN_CLICKED)}},
        {"close box",
         [](HWND d) {
             // WM_CLOSE by itself must not end the dialog, since the next row still posts to it.
             // Running the pending events gets the message recorded before the lists are compared.
             user_close(d);
             run_pending_events();
         },
         {{WM_CLOSE, 0, 0}}},
        {"posted message waits for the loop",
         [](HWND d) {
             PostMessageA(d, WM_COMMAND, MAKEWPARAM(1152, BN_CLICKED), 0);
             // A message sent directly would already be in the list here; a posted one appears
             // only once the loop has run.
             EXPECT_EQ(received.size(), 0u);
             run_pending_events();
         },
         {command(1152, BN_CLICKED)}},
    };
    run_dialog(105, [&](HWND d) {
        for (const Action& a : actions) {
            // Drops WM_INITDIALOG before the first row and the previous row's messages before the
            // others.
            received.clear();
            a.act(d);
            EXPECT_EQ(received, a.raised) << a.what;
        }
        // What the actions left behind.
        EXPECT_EQ(IsDlgButtonChecked(d, 1002), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1003), BST_UNCHECKED) << "the click moved the group's check";
        EXPECT_EQ(IsDlgButtonChecked(d, 1013), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1016), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageA(d, 1011, CB_GETCOUNT, 0, 0), 0);
        // EnableWindow returns whether the window was disabled before the call, not whether the
        // call worked.
        EXPECT_TRUE(EnableWindow(GetDlgItem(d, 1150), TRUE)) << "it was disabled";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1150)));
    });
}

// Checks one button in each of two groups, then clicks in their neighbours. If a click cleared
// buttons beyond its own group, 1010 or 1062 would lose its check.
TEST(DialogManager, RadioGroupsRunFromOneGroupStyleToTheNext)
{
    run_dialog(105, [](HWND d) {
        CheckRadioButton(d, 1009, 1010, 1010);
        CheckRadioButton(d, 1061, 1063, 1062);
        user_click(d, 1001);
        user_click(d, 1064);  // its group: 1064 to 1066, not the palette buttons
        EXPECT_EQ(IsDlgButtonChecked(d, 1001), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1010), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1062), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1064), BST_CHECKED);
        // The range is cleared first and 0 matches no id in it, so even 1001, checked by the click
        // above, ends up unchecked.
        CheckRadioButton(d, 1001, 1005, 0);  // a value outside the group checks none
        for (int id = 1001; id <= 1005; id++)
            EXPECT_EQ(IsDlgButtonChecked(d, id), BST_UNCHECKED) << id;
    });
}

TEST(DialogManager, EditsLimitTypingOnlyAndTruncateReads)
{
    run_dialog(105, [](HWND d) {
        // The limit of 4 applies to what the user types; the program's nine characters below pass
        // it.
        SendDlgItemMessageA(d, 1008, EM_LIMITTEXT, 4, 0);
        SetDlgItemTextA(d, 1008, "123456789");
        EXPECT_EQ(text_of(d, 1008), "123456789") << "the program's text is shown whole";
        // Typing replaces the old text. Were the nine characters still there, the limit would
        // leave no room for a key; starting empty, the first four fit.
        user_type(d, 1008, "123456789");
        EXPECT_EQ(text_of(d, 1008), "1234");
        user_type(d, 1034, "9x8");  // digits only
        EXPECT_EQ(text_of(d, 1034), "98");
        // The digits-only style also filters keys alone, so letters set by the program stay.
        SetDlgItemTextA(d, 1034, "abc");
        EXPECT_EQ(text_of(d, 1034), "abc");

        char small[4];
        // Four bytes hold three characters and the terminator, and the return value counts only
        // the characters.
        EXPECT_EQ(GetDlgItemTextA(d, 1008, small, sizeof small), 3u);
        EXPECT_STREQ(small, "123");
        // A missing control must also empty the buffer, which still holds "123" from the read
        // above.
        EXPECT_EQ(GetDlgItemTextA(d, 4242, small, sizeof small), 0u);
        EXPECT_STREQ(small, "");
    });
}

TEST(DialogManager, DropDownListsKeepItemData)
{
    run_dialog(105, [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETCURSEL, 0, 0), CB_ERR);
        for (int depth : {8, 16, 32}) {
            char text[8];
            snprintf(text, sizeof text, "%d", depth);
            // The returned index ties the data to its own text, without assuming where the list
            // puts a new entry.
            LRESULT entry = SendDlgItemMessageA(d, 1012, CB_ADDSTRING, 0, (LPARAM)text);
            SendDlgItemMessageA(d, 1012, CB_SETITEMDATA, entry, depth);
        }
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETITEMDATA, 2, 0), 32);
        // Three entries have the indexes 0 to 2, so 3 is the first invalid one for reading and for
        // writing.
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETITEMDATA, 3, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_SETITEMDATA, 3, 5), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_SETCURSEL, 1, 0), 1);
        EXPECT_EQ(list_entry_text(d, 1012, 1), "16");
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETCURSEL, 0, 0), 1);
        // Index -1 clears the selection. CB_ERR is the normal answer to that request, so the next
        // line has to confirm the effect.
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_SETCURSEL, (WPARAM)-1, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(d, 1012, CB_GETCURSEL, 0, 0), CB_ERR);
    });
}

TEST(DialogManager, DropsDeliverLocalFilesInOrder)
{
    dropped.clear();
    run_dialog(105, [](HWND d) {
        // The http entry has no local path and must vanish without stopping the files after it.
        // Percent escapes become raw bytes: %20 a space, %C3%A9 the two UTF-8 bytes of one letter.
        user_drop_uri_list(d, "file:///tmp/first%20file.png\r\nhttp://example.org/x.png\r\n"
                              "file:///srv/%C3%A9t%C3%A9.jpg\r\n");
    });
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/first file.png", "/srv/\xC3\xA9t\xC3\xA9.jpg"}));
}

// --- the real GTK boxes, answered from a timer --------------------------------

template <typename T>
T* find_toplevel()
{
    // Hidden toplevels are passed over, and with several matches the last one listed wins. Null
    // means that no such window is up yet.
    T* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, T::get_type()) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = (T*)w->data;
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

// Gives find_toplevel the get_type it calls, as GTK's C types offer theirs through macros. No
// object of this type exists, so the pointer returned must be cast to a GTK type before use.
struct MessageDialogType {
    static GType get_type() { return GTK_TYPE_MESSAGE_DIALOG; }
};
struct FileChooserType {
    static GType get_type() { return GTK_TYPE_FILE_CHOOSER_DIALOG; }
};

// Carries data both ways: the test sets response before the box opens, and answer_box fills in the
// rest.
struct SeenBox {
    std::string title, text;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    bool owned = false;
    int response = GTK_RESPONSE_NONE;  // what to answer
};
SeenBox seen_box;

// Runs from the main loop that the blocking MessageBoxA keeps going. It tries again at each tick
// until the box is visible, then removes itself so that it cannot answer the next box.
gboolean answer_box(gpointer)
{
    GtkWidget* box = (GtkWidget*)find_toplevel<MessageDialogType>();
    if (!box)
        return G_SOURCE_CONTINUE;
    seen_box.title = gtk_window_get_title(GTK_WINDOW(box));
    gchar* text = nullptr;
    GtkMessageType type;
    // The text comes back as a copy that the caller has to free.
    g_object_get(box, "text", &text, "message-type", &type, nullptr);
    seen_box.text = text ? text : "";
    g_free(text);
    seen_box.type = type;
    seen_box.owned = gtk_window_get_transient_for(GTK_WINDOW(box)) != nullptr;
    // The close box is tried by really closing the window, so the path from closing to a result is
    // covered too.
    if (seen_box.response == GTK_RESPONSE_DELETE_EVENT)
        gtk_window_close(GTK_WINDOW(box));
    else
        gtk_dialog_response(GTK_DIALOG(box), seen_box.response);
    return G_SOURCE_REMOVE;
}

TEST(DialogManager, MessageBoxesAreModalGtkDialogsOwnedByTheDialog)
{
    struct Case {
        UINT type;
        int response;
        int result;
        GtkMessageType kind;
    };
    const Case cases[] = {
        {MB_ICONWARNING | MB_YESNO, GTK_RESPONSE_YES, IDYES, GTK_MESSAGE_WARNING},
        {MB_ICONWARNING | MB_YESNO, GTK_RESPONSE_NO, IDNO, GTK_MESSAGE_WARNING},
        {MB_YESNO, GTK_RESPONSE_DELETE_EVENT, IDNO, GTK_MESSAGE_OTHER},
        {MB_ICONERROR | MB_OK, GTK_RESPONSE_OK, IDOK, GTK_MESSAGE_ERROR},
        {MB_OK, GTK_RESPONSE_DELETE_EVENT, IDOK, GTK_MESSAGE_OTHER},
    };
    run_dialog(105, [&](HWND d) {
        for (const Case& c : cases) {
            // Starts from empty values, so what the previous box showed cannot satisfy this
            // round's checks.
            seen_box = SeenBox();
            seen_box.response = c.response;
            // The timer must be set before MessageBoxA, which does not return until something
            // answers it.
            g_timeout_add(20, answer_box, nullptr);
            EXPECT_EQ(MessageBoxA(d, "First line\nsecond line", "Gah!", c.type), c.result);
            EXPECT_EQ(seen_box.title, "Gah!");
            EXPECT_EQ(seen_box.text, "First line\nsecond line");
            EXPECT_EQ(seen_box.type, c.kind);
            EXPECT_TRUE(seen_box.owned);
        }
    });
}

// Only accept is set by the test; answer_chooser writes the others. They start out false or empty,
// so a chooser without a filter fails the checks on its name and matches.
struct SeenChooser {
    std::string title, proposed, filter_name;
    bool matches_upper = false, matches_mixed = false, matches_text = false;
    bool accept = false;
};
SeenChooser seen_chooser;

// Offers the filter nothing but a display name. GTK skips rules that need other information, such
// as a MIME type, so only rules on the name can match here.
bool filter_matches(GtkFileFilter* filter, const char* name)
{
    GtkFileFilterInfo info = {};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
}

gboolean answer_chooser(gpointer)
{
    GtkWidget* dialog = (GtkWidget*)find_toplevel<FileChooserType>();
    if (!dialog)
        return G_SOURCE_CONTINUE;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Null until the chooser has loaded the folder and selected the proposed file; answering
    // earlier would record no proposal.
    gchar* file = gtk_file_chooser_get_filename(chooser);
    if (!file)
        return G_SOURCE_CONTINUE;  // the folder is still loading
    seen_chooser.proposed = file;
    g_free(file);
    seen_chooser.title = gtk_window_get_title(GTK_WINDOW(dialog));
    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);

    if (filter) {
        seen_chooser.filter_name = gtk_file_filter_get_name(filter);
        seen_chooser.matches_upper = filter_matches(filter, "SUNSET.PNG");
        seen_chooser.matches_mixed = filter_matches(filter, "photo.JpEg");
        seen_chooser.matches_text = filter_matches(filter, "notes.txt");
    }
    gtk_dialog_response(GTK_DIALOG(dialog), seen_chooser.accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

TEST(DialogManager, OpenFileDialogIsAGtkChooserWithTheFilterAndProposedFile)
{
    // A proposed file the filter shows, in a folder of its own.
    char folder[] = "/tmp/lumivortex-chooser-XXXXXX";
    // mkdtemp writes the final name over the X's, so folder has to be a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string proposed = std::string(folder) + "/Sunset.PnG";
    fclose(fopen(proposed.c_str(), "w"));
    const char* exe = proposed.c_str();
    // Pairs of a label and its patterns, each ended by a null. The literal's own terminator
    // supplies the second null in a row that ends the list.
    const char filter[] = "Images (*.PNG,*.JPEG)\0*.PNG;*.JPEG\0All\0*\0";
    run_dialog(105, [&](HWND d) {
        for (bool accept : {false, true}) {
            char file[261];
            // The buffer is both the proposal and the result, so each round starts with a fresh
            // copy.
            strcpy(file, exe);
            OPENFILENAMEA ofn = {};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = d;
            ofn.lpstrFilter = filter;
            // Counted from 1, so this picks "Images" and not "All".
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = file;
            ofn.nMaxFile = 260;
            ofn.lpstrTitle = "Pick one";
            ofn.Flags = OFN_HIDEREADONLY;
            seen_chooser = SeenChooser();
            seen_chooser.accept = accept;
            g_timeout_add(50, answer_chooser, nullptr);
            BOOL chosen = GetOpenFileNameA(&ofn);
            EXPECT_EQ(chosen != 0, accept);
            EXPECT_STREQ(file, exe) << "the proposed file comes back when accepted, stays when cancelled";
            EXPECT_EQ(seen_chooser.title, "Pick one");
            EXPECT_EQ(seen_chooser.proposed, exe);
            EXPECT_EQ(seen_chooser.filter_name, "Images (*.PNG,*.JPEG)");
            EXPECT_TRUE(seen_chooser.matches_upper);
            EXPECT_TRUE(seen_chooser.matches_mixed) << "patterns ignore case";
            EXPECT_FALSE(seen_chooser.matches_text);
        }
    });
    remove(proposed.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    rmdir(folder);
}

}  // namespace

namespace {

// A real drag: a window of this process offers file URIs, and the pointer,
// moved through the X server, carries them onto the dialog.
const char* const DRAGGED_URIS[] = {"file:///tmp/dragged%20one.png", "file:///tmp/two.png", nullptr};

// GTK calls this in the source when the target asks for the data. The null at the end of the array
// marks where the URIs stop.
void offer_uris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer)
{
    gtk_selection_data_set_uris(data, (gchar**)DRAGGED_URIS);
}

GtkWindow* window_titled(const char* title)
{
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // A window may have no title, so null is ruled out before strcmp.
    for (GList* w = windows; w; w = w->next)
        if (gtk_window_get_title(GTK_WINDOW(w->data)) && strcmp(gtk_window_get_title(GTK_WINDOW(w->data)), title) == 0)
            found = GTK_WINDOW(w->data);
    g_list_free(windows);
    return found;
}

TEST(DialogManager, FilesDraggedOntoTheDialogArriveAsDroppedFiles)
{
    dropped.clear();
    run_dialog(105, [](HWND d) {
        GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* handle = gtk_event_box_new();
        gtk_widget_set_size_request(handle, 80, 80);
        gtk_container_add(GTK_CONTAINER(source), handle);
        static GtkTargetEntry uri_target = {(gchar*)"text/uri-list", 0, 0};
        gtk_drag_source_set(handle, GDK_BUTTON1_MASK, &uri_target, 1, GDK_ACTION_COPY);
        g_signal_connect(handle, "drag-data-get", G_CALLBACK(offer_uris), nullptr);
        gtk_window_set_modal(GTK_WINDOW(source), TRUE);  // the dialog holds the grab otherwise
        // Puts the 80 x 80 handle at the screen's corner, where the press at 40, 40 falls inside
        // it.
        gtk_window_move(GTK_WINDOW(source), 0, 0);
        gtk_widget_show_all(source);

        GtkWindow* dialog = window_titled(dialog_title(d));
        ASSERT_NE(dialog, nullptr);
        double deadline = now_seconds() + 5;
        // Both windows must be mapped before the pointer moves. The deadline keeps a window that
        // never appears from hanging the test.
        while ((!gtk_widget_get_mapped(source) || !gtk_widget_get_mapped(GTK_WIDGET(dialog))) &&
               now_seconds() < deadline)
            gtk_main_iteration_do(FALSE);
        int dx = 0, dy = 0;
        // xdotool takes positions on the screen, so offsets within the dialog are added to its
        // origin.
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(dialog)), &dx, &dy);
        // Over the "Plasma settings" group, away from any edit.
        std::string x = std::to_string(dx + 450), y = std::to_string(dy + 380);

        TestProcess pointer;
        // The pointer runs in another process because this one must keep handling events as both
        // source and target. The step from 40 to 50 with the button held passes GTK's default drag
        // threshold of 8 pixels; the pauses leave time for the drag to start and the dialog to
        // respond before the release.
        pointer.start({"xdotool", "mousemove", "40", "40", "mousedown", "1", "mousemove", "50", "50", "sleep", "0.2",
                       "mousemove", x, y, "sleep", "0.3", "mousemove", "--", std::to_string(dx + 455),
                       std::to_string(dy + 385), "sleep", "0.3", "mouseup", "1"},
                      getenv("DISPLAY"));
        deadline = now_seconds() + 10;
        // Iterates without blocking, so the deadline is checked even when no event comes. After a
        // timeout dropped is still empty and the comparison at the end fails.
        while (dropped.empty() && now_seconds() < deadline) {
            gtk_main_iteration_do(FALSE);
            g_usleep(1000);
        }
        pointer.wait_for_exit(5);
        // GTK keeps a toplevel alive until it is destroyed, and this modal one would otherwise
        // hold the input of later dialogs.
        gtk_widget_destroy(source);
    });
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/dragged one.png", "/tmp/two.png"}));
}

}  // namespace
