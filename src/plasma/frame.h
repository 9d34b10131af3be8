// One complete frame: field, palette, drawing, overlay, presentation.
#pragma once

#include <allegro.h>

void draw_frame(int preview);
void render_plasma(BITMAP* target);

// (outer - inner) / 2 when inner < outer, else 0.
int centre_offset(int inner, int outer);
// The same, rounded down to a multiple of 4 (horizontal offsets).
int centre_offset_aligned(int inner, int outer);
