// The files of one drop, handed to the dialog as WM_DROPFILES.
#include <string>
#include <vector>

#include "win_dialogs/dialog_records.h"
#include "win_dialogs/dropped_files.h"

// Turns a list of URIs into local paths and lends them to the dialog for one message. The list
// lives on the stack of deliver_uri_drop and its address travels as the WPARAM, which
// DragQueryFileA takes as its handle. The handle is therefore dead once that send returns.
struct DroppedFiles {
    std::vector<std::string> paths;
};

void deliver_uri_drop(DialogRecord* d, const char* const* uris)
{
    DroppedFiles drop;
    for (const char* const* uri = uris; *uri; uri++) {
        gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path)
            drop.paths.push_back(path);  // only local files have a path
        g_free(path);
    }
    send_to_dialog(d, WM_DROPFILES, (WPARAM)&drop, 0);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return (UINT)drop->paths.size();
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (!buffer)
        return (UINT)path.size();
    if (size == 0)
        return 0;
    // One byte is kept for the terminator: a 10-byte path with size 4 copies 3 bytes and ends at
    // buffer[3].
    size_t n = path.size() < size - 1 ? path.size() : size - 1;
    path.copy(buffer, n);
    buffer[n] = '\0';
    return (UINT)n;
}
