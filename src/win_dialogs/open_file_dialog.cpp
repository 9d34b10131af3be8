// GetOpenFileNameA as a GTK file chooser.
#include "win_dialogs/open_file_dialog.h"

#include <cctype>
#include <cstring>
#include <string>

#include "win_dialogs/dialog_records.h"
#include "win_dialogs/gtk_start.h"

// Lets the user pick an existing file and writes its path into the caller's buffer. A hook, when
// set, replaces all of it. Otherwise the chooser gets its filters from add_filters and its
// starting place from propose, then runs its own main loop until it is answered. The buffer serves
// both ways: it is read as the proposal before the chooser runs and overwritten only on success.
static OpenFileHook open_file_hook = nullptr;

void set_open_file_hook(OpenFileHook hook) { open_file_hook = hook; }

// "*.BMP" matches "x.bmp" too: every letter becomes a bracket of both cases.
static std::string caseless_pattern(const char* pattern)
{
    std::string out;
    for (const char* p = pattern; *p; p++) {
        // isalpha is undefined for negative values, which a plain char can hold for bytes above
        // 127. "*.bmp" comes out as "*.[Bb][Mm][Pp]".
        unsigned char ch = (unsigned char)*p;
        if (isalpha(ch)) {
            out += '[';
            out += (char)toupper(ch);
            out += (char)tolower(ch);
            out += ']';
        } else {
            out += (char)ch;
        }
    }
    return out;
}

static void add_filters(GtkFileChooser* chooser, const char* filter, DWORD index)
{
    DWORD n = 0;
    // Each round takes one description and the pattern string behind it, both null-terminated; the
    // empty string at the end of the list stops the loop. A null filter adds nothing.
    for (const char* p = filter; p && *p;) {
        const char* description = p;
        const char* patterns = description + strlen(description) + 1;
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, description);
        std::string list = patterns;
        size_t start = 0;
        // In "*.bmp;*.jpg" the pieces are 0 to 5 and 6 to 11; start then becomes 12, past the size
        // of 11, and the loop ends. Empty pieces, as after a trailing semicolon, are skipped
        // below.
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos)
                end = list.size();
            if (end > start)
                gtk_file_filter_add_pattern(f, caseless_pattern(list.substr(start, end - start).c_str()).c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, f);
        // The count is raised before the comparison because the index is 1-based; an index of 0
        // preselects no filter.
        if (++n == index)
            gtk_file_chooser_set_filter(chooser, f);
        p = patterns + strlen(patterns) + 1;
    }
}

// Opens at the proposed file when it exists, else in its folder.
static void propose(GtkFileChooser* chooser, const char* file, const char* initial_dir)
{
    if (file && *file) {
        // A relative name is resolved against the current directory, so a bare "x.bmp" leads to
        // that directory and not to initial_dir.
        gchar* full = g_canonicalize_filename(file, nullptr);
        if (g_file_test(full, G_FILE_TEST_IS_REGULAR)) {
            gtk_file_chooser_set_filename(chooser, full);
            g_free(full);
            return;
        }
        gchar* folder = g_path_get_dirname(full);
        g_free(full);
        if (g_file_test(folder, G_FILE_TEST_IS_DIR)) {
            gtk_file_chooser_set_current_folder(chooser, folder);
            g_free(folder);
            return;
        }
        g_free(folder);
    }
    // Reached only without a proposal, or when the proposal's folder does not exist.
    if (initial_dir && g_file_test(initial_dir, G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(chooser, initial_dir);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    // The hook gets the structure before the checks below, so it may be handed a null pointer.
    if (open_file_hook)
        return open_file_hook(ofn);
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || !start_gtk())
        return FALSE;
    DialogRecord* owner = find_dialog(ofn->hwndOwner);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(ofn->lpstrTitle ? ofn->lpstrTitle : "Open",
                                                    owner ? GTK_WINDOW(owner->window) : nullptr,
                                                    GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Limits the choice to local files, for which GTK can give a path.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, ofn->lpstrFilter, ofn->nFilterIndex);
    propose(chooser, ofn->lpstrFile, ofn->lpstrInitialDir);

    // Stays FALSE on cancel or when the path is too long; lpstrFile then still holds the proposal.
    BOOL chosen = FALSE;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        // A path cut to fit would name another file: that is no choice.
        if (name && strlen(name) < ofn->nMaxFile) {
            // The length test leaves room for the terminator: with nMaxFile 260, the longest path
            // accepted is 259 bytes.
            strcpy(ofn->lpstrFile, name);
            chosen = TRUE;
        }
        g_free(name);
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    if (owner)
        gtk_window_present(GTK_WINDOW(owner->window));
    return chosen;
}
