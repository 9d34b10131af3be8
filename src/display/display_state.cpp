/*
 * Holds the display record that the drawing code shares, with no bitmap to draw into yet.
 */
#include "display/display_state.h"

DisplayState display = {0, nullptr, {nullptr, nullptr, nullptr}, 0, 60, false, false};
