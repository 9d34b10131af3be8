#include "colour/colour_table.h"

PALETTE colour_table;
bool palette_dirty = false;
bool clut_active = false;
