/*
 * Keeps Allegro's global rgb_map from outliving the map that a colour table owns.
 */
#include "colour/colour_table.h"

#include <cstdlib>
#include <cstring>

void init_colour_table(ColourTable* colours)
{
    memset(colours->colour_table, 0, sizeof colours->colour_table);
    colours->palette_dirty = false;
    colours->clut_active = false;
    colours->rgb_map = nullptr;
}

void release_colour_table(ColourTable* colours)
{
    // The global may point at another table's map by now; that one stays installed.
    if (colours->rgb_map && rgb_map == colours->rgb_map)
        rgb_map = nullptr;
    free(colours->rgb_map);
    colours->rgb_map = nullptr;
}

void use_rgb_map(const ColourTable* colours)
{
    rgb_map = colours->rgb_map;
}
