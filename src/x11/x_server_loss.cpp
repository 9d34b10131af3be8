// Leaving at once when the X server of a full-screen run goes away.
#include "x11/x_server_loss.h"

#include <X11/Xlib.h>
#include <cstring>
#include <unistd.h>

namespace {

void (*volatile leave_hook)() = nullptr;
// Measured when set: the handler may only make system calls.
const char* volatile farewell_text = nullptr;
volatile size_t farewell_length = 0;
XIOErrorHandler previous_handler = nullptr;
bool installed = false;

int on_server_lost(Display*)
{
    void (*hook)() = leave_hook;
    if (hook)
        hook();
    if (const char* text = farewell_text) {
        ssize_t written = write(STDERR_FILENO, text, farewell_length);
        (void)written;
    }
    // Not exit(): its handlers would shut Allegro down and wait for its lock.
    _exit(1);
}

}  // namespace

void leave_when_x_server_lost(const char* farewell, void (*before_leaving)())
{
    leave_hook = before_leaving;
    farewell_length = farewell ? strlen(farewell) : 0;
    farewell_text = farewell;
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
    farewell_text = nullptr;
    installed = false;
}
