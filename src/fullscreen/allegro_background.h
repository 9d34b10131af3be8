// Allegro's X11 system driver hands its input handler to a background
// manager, whose thread runs it every 10 ms and sleeps 1 ms at a time in
// between: about a thousand wake-ups a second whatever happens. Taken over
// here, no thread runs in the background; the handler runs when the program
// asks for it (at each end test) and then costs no round trip to the server
// unless the server has sent something.
#pragma once

// Call before install_allegro. False when the library is already running
// (its own manager then stays).
bool take_over_allegro_background();
// Call after allegro_exit: the library's own manager for later starts.
void give_back_allegro_background();

// Runs the library's background callbacks (the X11 input handler: keys,
// mouse, focus, close button) once, on the calling thread, which must be
// the one that uses Allegro. Does nothing unless taken over.
void run_allegro_background();
