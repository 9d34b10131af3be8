// Stand-in for Allegro's Windows helper that sets the true-colour channel
// layout to the one Windows device contexts use: red in the top field.
#pragma once

void set_gdi_color_format();
