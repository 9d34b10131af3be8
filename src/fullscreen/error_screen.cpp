// The error screen of a full-screen run: magenta text in the safe mode, until input.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "display/depths.h"
#include "display/run_control.h"
#include "fullscreen/allegro_x11.h"
#include "fullscreen/display_setup.h"
#include "fullscreen/tick_timers.h"
#include "fullscreen/tick_wake.h"

const int ERROR_TEXT_SIZE = 512;
const int ERROR_SCREEN_WAIT_MS = 100;

bool show_failure_and_wait(RunControl* control, const RunFailure& failure)
{
    // Said before the screen is tried: a run whose safe mode fails still
    // tells why it ended.
    print_run_failure(failure);
    // Under SYSTEM_NONE no mode can be set, and the library would print its
    // own "unable to set GFX_SAFE" besides.
    if (failure.screen_text.empty() || !system_driver || system_driver->id == SYSTEM_NONE)
        return false;
    // GFX_SAFE first tries 640 x 480 in the colour depth last asked for; when
    // that depth is one no driver has (a custom 12 bpp), X11's own fall-back
    // is 320 x 200, too narrow for the message.
    bool known_depth = false;
    for (int k = 0; k < DEPTH_COUNT; k++)
        known_depth = known_depth || depth_table[k] == get_color_depth();
    if (!known_depth)
        set_color_depth(desktop_color_depth() > 0 ? desktop_color_depth() : 32);
    if (change_gfx_mode(GFX_SAFE, 640, 480) != 0)
        return false;

    int foreground = makecol(255, 0, 255);
    int background = makecol(0, 0, 0);

    char message[ERROR_TEXT_SIZE];
    uszprintf(message, sizeof message, "%s", failure.screen_text.c_str());

    textout_ex(screen, font, message, 0, 0, foreground, background);
    // The library's own reason, as plain text: it may hold '%'.
    textout_ex(screen, font, allegro_error, 0, 8, foreground, background);

    // The test handles what arrived; the sleep ends when more does. The
    // timeout only bounds a wake-up that another reader of the connection took.
    while (!should_stop(control))
        sleep_until_input(ERROR_SCREEN_WAIT_MS);
    return true;
}
