// Stand-in for Allegro's Windows helper that sets the true-colour channel
// layout to the one Windows device contexts use. On X11 the layout is the
// graphics driver's business (see the source).
#pragma once

void set_gdi_color_format();
