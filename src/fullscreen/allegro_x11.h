// Adjustments to Allegro's X11 driver, so that what it reports as input is
// input from the user:
// - A keyboard grab makes X send focus-out/focus-in events (mode NotifyGrab /
//   NotifyUngrab); the driver takes each focus-out for a switch away. Our own
//   full-screen mode set grabs the keyboard, so every run would end at once.
// - Setting a mode maps a window under the pointer and warps the pointer to
//   its centre; the driver turns the crossing and motion events that this
//   causes into mickeys (a burst like -192, -144 for a mode smaller than the
//   screen), which read as a mouse movement.
// - allegro_message() runs xmessage and waits for a click; the library calls
//   it itself on a fatal graphics failure. Here such texts go to stderr.
// A real switch away (another window takes the focus while we hold the grab)
// arrives as mode NotifyWhileGrabbed or NotifyNormal and still ends the run.
#pragma once

// Call once after install_allegro; does nothing unless the X11 system driver runs.
void adapt_x11_driver();

// set_gfx_mode (card, w, h, 0, 0), with the pointer events that the mode
// change itself produces kept away from Allegro's mouse.
int change_gfx_mode(int card, int width, int height);

// install_keyboard, without the Compose file: the driver opens an input
// method whose local form reads the locale's whole Compose table (a tenth of
// the time to the first frame at 1080p). A run ended by any key needs none
// of it, and without it a dead key ends the run like the others instead of
// being held as the start of a sequence.
int install_keyboard_without_compose();

// Gives 32-bit pixels, before the mode set, the layout the X11 driver sets
// on the usual true-colour visual (red at bit 16, green 8, blue 0) instead
// of the library's own default; nothing unless the X11 system driver runs.
// Returns the layout it replaced (red, green and blue shifts).
struct Shifts32 {
    int red, green, blue;
};
Shifts32 expect_screen_pixel_layout();
// A mode of another depth leaves 32-bit pixels in the library's own layout:
// the one expect_screen_pixel_layout replaced comes back.
void keep_pixel_layout_of_depth(int depth, Shifts32 before);
