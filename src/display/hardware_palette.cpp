// The colour table sent to the library's palette.
#include "display/hardware_palette.h"

#include <allegro.h>

void send_palette(ColourTable* colours)
{
    set_palette_range(colours->colour_table, 0, PAL_SIZE - 1, FALSE);
    colours->palette_dirty = false;
}
