// Frames drawn straight into the X11 driver's own screen buffer: a memory
// bitmap over its lines, and the call that sends them to the server. This
// saves the copy of a back buffer into that buffer on every frame.
#pragma once

#include <allegro.h>

// A memory bitmap of the screen's size and depth whose lines are the
// screen's own (the shared-memory image itself when the formats match).
// Null unless Allegro's X11 driver shows the screen from such a buffer.
// Free it with destroy_bitmap, before the mode changes.
BITMAP* create_screen_alias();
// Converts the rectangle if the formats differ and sends it to the server.
void send_screen_rectangle(int x, int y, int width, int height);
// Waits until the server has taken what was sent, so that the buffer may
// be drawn into again without showing a half-drawn frame.
void wait_for_screen_sent();
