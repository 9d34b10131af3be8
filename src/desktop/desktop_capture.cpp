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
