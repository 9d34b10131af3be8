// Stand-in for Allegro's Windows helper that sets the true-colour channel
// layout to the one Windows device contexts use. On X11 the layout is the
// graphics driver's business (see the source).
#pragma once

void set_gdi_color_format();

// For runs that only ever draw into windows (no graphics mode is set): the
// library's 32-bit layout becomes 0x00RRGGBB, the one the renderer writes
// and draw_to_hdc reads, so that colours made by the library (the overlay's)
// agree with them.
void use_gdi_layout_in_windows();
