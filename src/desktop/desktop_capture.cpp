// The desktop's size, depth and picture: the root window read, or the stand-in under a host's window.
#include "desktop/desktop_capture.h"

#include "desktop/desktop_stand_in.h"
#include "desktop/root_window_read.h"

void get_desktop_size(int* width, int* height)
{
    if (desktop_has_stand_in())
        stand_in_size(width, height);
    else
        root_window_size(width, height);
}

int get_desktop_depth()
{
    return root_window_depth();
}

bool capture_desktop(BITMAP* bitmap)
{
    if (!bitmap)
        return false;
    return desktop_has_stand_in() ? capture_stand_in(bitmap) : read_root_window(bitmap);
}

PictureRead capture_whole_desktop(BITMAP* (*make)(int depth, int width, int height), BITMAP** picture)
{
    if (!desktop_has_stand_in())
        return read_whole_root_window(make, picture);
    *picture = nullptr;
    int width = 0, height = 0;
    stand_in_size(&width, &height);
    int depth = get_desktop_depth();
    if (width <= 0 || height <= 0 || depth == 0)
        return PictureRead::Unreadable;
    BITMAP* bitmap = make(depth, width, height);
    if (!bitmap)
        return PictureRead::NoMemory;
    // The bitmap is still ours at this point. The caller sees *picture null after a failed copy,
    // so it must be destroyed here or it leaks.
    if (!capture_stand_in(bitmap)) {
        destroy_bitmap(bitmap);
        return PictureRead::Unreadable;
    }
    *picture = bitmap;
    return PictureRead::Read;
}
