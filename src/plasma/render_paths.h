// The two ways a frame is drawn: the raw field, or the field over an image.
#pragma once

#include <allegro.h>

void render_raw_plasma(BITMAP* target);
void render_image_plasma(BITMAP* target);
