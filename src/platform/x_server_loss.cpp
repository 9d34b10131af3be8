// Leaving at once when the X server of a full-screen run goes away.
#include "platform/x_server_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

void (*volatile leave_hook)() = nullptr;
XIOErrorHandler previous_handler = nullptr;
bool installed = false;

int on_server_lost(Display*)
{
    void (*hook)() = leave_hook;
    if (hook)
        hook();
    static const char note[] = "lumivortex: the X server went away\n";
    ssize_t written = write(STDERR_FILENO, note, sizeof note - 1);
    (void)written;
    // Not exit(): its handlers would shut Allegro down and wait for its lock.
    _exit(1);
}

}  // namespace

void leave_when_x_server_lost(void (*before_leaving)())
{
    leave_hook = before_leaving;
    XIOErrorHandler previous = XSetIOErrorHandler(on_server_lost);
    if (!installed)
        previous_handler = previous;
    installed = true;
}

void stop_leaving_when_x_server_lost()
{
    if (!installed)
        return;
    XSetIOErrorHandler(previous_handler);
    leave_hook = nullptr;
    installed = false;
}
