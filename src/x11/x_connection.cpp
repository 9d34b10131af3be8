// The one X connection and its error handlers.
#include "x11/x_connection.h"

#include <csignal>

static Display* connection = nullptr;
static bool lost = false;
static int trapped_error = 0;
static XErrorHandler handler_before_trap = nullptr;

// Errors of single requests (a window that vanished under us) are noted,
// never fatal: the default handler would end the process.
static int on_x_error(Display*, XErrorEvent* event)
{
    trapped_error = event->error_code;
    return 0;
}

static int on_io_error(Display*)
{
    lost = true;
    return 0;
}

// Returning from here (instead of exiting) leaves the display marked dead;
// the layer then stops using it.
static void on_io_error_exit(Display*, void*)
{
    lost = true;
}

Display* x_display()
{
    if (lost)
        return nullptr;
    if (!connection) {
        connection = XOpenDisplay(nullptr);
        if (!connection)
            return nullptr;
        XSetErrorHandler(on_x_error);
        XSetIOErrorHandler(on_io_error);
        XSetIOErrorExitHandler(connection, on_io_error_exit, nullptr);
        // A write to a server that went away must fail, not kill us.
        signal(SIGPIPE, SIG_IGN);
    }
    return connection;
}

bool x_connection_lost()
{
    return lost;
}

void x_forget_lost_connection()
{
    if (!lost)
        return;
    // Closing would talk to the dead server again; the memory is left behind.
    connection = nullptr;
    lost = false;
}

void x_trap_errors_begin(Display* display)
{
    XSync(display, False);
    trapped_error = 0;
    // Ours for the trap's time only: the connection may be one of its own, in
    // a process whose handler is another library's (GDK's, Xlib's default).
    handler_before_trap = XSetErrorHandler(on_x_error);
}

int x_trap_errors_end(Display* display)
{
    XSync(display, False);
    XSetErrorHandler(handler_before_trap);
    return lost ? -1 : trapped_error;
}

void x_close_connection()
{
    if (lost) {
        x_forget_lost_connection();
        return;
    }
    if (connection)
        XCloseDisplay(connection);
    connection = nullptr;
}
