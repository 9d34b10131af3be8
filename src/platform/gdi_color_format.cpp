#include "platform/gdi_color_format.h"

#include <allegro.h>

// Nothing to do on X11: the graphics driver sets the channel layout when it
// sets a mode, the desktop capture writes its pixels in whatever layout is
// current, and images filled before the mode set are brought to the mode's
// layout when they are fitted. Moving the shifts to red-high here misled the
// X11 driver's 8 bpp emulation, which then showed red and blue swapped.
void set_gdi_color_format()
{
}

void use_gdi_layout_in_windows()
{
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
}
