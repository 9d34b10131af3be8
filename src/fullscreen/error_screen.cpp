// The error screen of a full-screen run: magenta text in the safe mode, until input.
#include <allegro.h>
#include <cerrno>
#include <cstdarg>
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

namespace {

std::string file_line(const char* kind, const char* name, const char* reason)
{
    return std::string(kind) + " '" + name + "': " + reason;
}

}  // namespace

std::string missing_file_line(const char* kind, const char* name)
{
    struct stat st;
    if (stat(name, &st) != 0)
        return file_line(kind, name, strerror(errno));
    if (S_ISDIR(st.st_mode))
        return file_line(kind, name, "a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return file_line(kind, name, "not a regular file");
    // Allegro's exists() counts such a name as hidden, and a hidden file as none.
    const char* slash = strrchr(name, '/');
    if ((slash ? slash[1] : name[0]) == '.')
        return file_line(kind, name, "Allegro passes over files whose names begin with a dot");
    return file_line(kind, name, "Allegro does not see it as a file");
}

std::string unreadable_file_line(const char* kind, const char* name, long most_bytes)
{
    // Without blocking: a FIFO would hold an ordinary open until a writer came.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return file_line(kind, name, strerror(errno));
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular)
        return file_line(kind, name, "not a regular file");
    if (st.st_size > most_bytes) {
        std::string reason = "larger than " + std::to_string(most_bytes >> 20) + " MiB, the most that is read";
        return file_line(kind, name, reason.c_str());
    }
    return file_line(kind, name, "not a picture Allegro can read");
}

bool show_error_and_wait(RunControl* control, const std::string& line, const char* format, ...)
{
    // Said before the screen is tried: a run without one, or whose safe mode
    // fails, still tells why it ended.
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    // Under SYSTEM_NONE (a window's or Wayland's run) no mode can be set, and
    // the library would print its own "unable to set GFX_SAFE" besides.
    if (control->no_error_screen || !system_driver || system_driver->id == SYSTEM_NONE)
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
    va_list args;
    va_start(args, format);
    uvszprintf(message, sizeof message, format, args);
    va_end(args);

    textout_ex(screen, font, message, 0, 0, foreground, background);
    // The library's own reason, as plain text: it may hold '%'.
    textout_ex(screen, font, allegro_error, 0, 8, foreground, background);

    // The test handles what arrived; the sleep ends when more does. The
    // timeout only bounds a wake-up that another reader of the connection took.
    while (!should_stop(control))
        sleep_until_input(ERROR_SCREEN_WAIT_MS);
    return true;
}
