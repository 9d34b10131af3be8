// A memory bitmap over the X11 driver's screen buffer, and its updates.
#include "fullscreen/screen_alias.h"

#include <xalleg.h>

// Exported by the library, though its header leaves it out: converts the
// rectangle into the XImage when needed and puts it (MIT-SHM when present).
extern "C" void _xwin_update_screen(int x, int y, int w, int h);

namespace {

bool x11_screen()
{
    return system_driver && system_driver->id == SYSTEM_XWINDOWS && _xwin.display && gfx_driver &&
           (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN) && screen &&
           !_xwin.in_dga_mode;
}

}  // namespace

BITMAP* create_screen_alias()
{
    if (!x11_screen() || !is_linear_bitmap(screen) || is_sub_bitmap(screen))
        return nullptr;
    BITMAP* alias = create_bitmap_ex(bitmap_color_depth(screen), SCREEN_W, SCREEN_H);
    if (!alias)
        return nullptr;
    // Keep the record and its line table, not its pixels.
    _al_free(alias->dat);
    alias->dat = nullptr;
    for (int y = 0; y < SCREEN_H; y++)
        alias->line[y] = screen->line[y];
    return alias;
}

void send_screen_rectangle(int x, int y, int width, int height)
{
    if (x11_screen())
        _xwin_update_screen(x, y, width, height);
}

void wait_for_screen_sent()
{
    if (!x11_screen())
        return;
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
}
