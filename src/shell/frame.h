// One complete frame: field, palette, drawing, overlay, presentation.
#pragma once

void draw_frame(int preview);
