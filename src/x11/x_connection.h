// The Linux layer's one connection to the X server, and the traps that keep X
// errors from ending the process. Used only by x11/ and desktop/.
#pragma once

#include <X11/Xlib.h>
#include <cstdint>

// The connection, opened on first use from $DISPLAY. Null when there is no
// display or the connection has been lost.
Display* x_display();

// True once the server has gone away (read or write failed). Nothing may be
// sent on the old connection after that.
bool x_connection_lost();

// Drops a lost connection, so that the next x_display() opens a new one.
void x_forget_lost_connection();

// Brackets requests whose failure must be known at once, on this connection
// or any other: returns the X error code raised by the requests in between,
// 0 when none, -1 when this connection died meanwhile. Traps do not nest.
void x_trap_errors_begin(Display* display);
int x_trap_errors_end(Display* display);

// Closes the connection, so that the next use opens a new one (to another
// server, if $DISPLAY changed meanwhile).
void x_close_connection();
