/*
 * Switches to a 640 x 480 mode, writes the formatted message with Allegro's own error text below
 * it, and blocks until should_stop() returns true.
 */
#include <allegro.h>
#include <cstdarg>

#include "display/display_setup.h"
#include "platform/allegro_x11.h"
#include "shell/run_control.h"

const int ERROR_TEXT_SIZE = 512;

bool show_error_and_wait(const char* format, ...)
{
    if (change_gfx_mode(GFX_SAFE, 640, 480) != 0)
        return false;

    // makecol packs a colour for the current mode's depth, so both are made after the mode change.
    int foreground = makecol(255, 0, 255);
    int background = makecol(0, 0, 0);

    char message[ERROR_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    uvszprintf(message, sizeof message, format, args);
    va_end(args);

    textout_ex(screen, font, message, 0, 0, foreground, background);
    // The library's own reason, as plain text: it may hold '%'.
    textout_ex(screen, font, allegro_error, 0, 8, foreground, background);

    while (!should_stop())
        rest(10);
    return true;
}
