// Frames into the run window: drawn straight into its image, or converted.
#include "x11/window_frame.h"

#include <allegro.h>
#include <cstring>

#include "x11/x_connection.h"

namespace {

bool drawn_in_image(const RunWindow* w, const BITMAP* frame)
{
    const XImage* image = w->image.image;
    return image && frame->h > 0 && frame->line[0] == reinterpret_cast<unsigned char*>(image->data);
}

}  // namespace

void use_window_pixel_layout()
{
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
}

bool draw_frame_into_window_image(RunWindow* w, BITMAP* frame)
{
    if (!frame || bitmap_color_depth(frame) != 32 || !prepare_window_image(w, frame->w, frame->h))
        return false;
    XImage* image = w->image.image;
    if (w->image.format.kind != FormatSame32 || image->bits_per_pixel != 32)
        return false;
    for (int y = 0; y < frame->h; y++) {
        unsigned char* row = reinterpret_cast<unsigned char*>(image->data) + (size_t)y * image->bytes_per_line;
        memcpy(row, frame->line[y], (size_t)frame->w * 4);
        frame->line[y] = row;
    }
    return true;
}

void put_frame(RunWindow* w, BITMAP* frame)
{
    if (!frame || frame->w <= 0 || frame->h <= 0 || x_connection_lost() || !w->window)
        return;
    if (!drawn_in_image(w, frame)) {
        if (!prepare_window_image(w, frame->w, frame->h))
            return;
        convert_rows(w->image.format, frame->line, frame->w, frame->h, w->image.image);
    }
    put_window_image(w, frame->w, frame->h);
}
