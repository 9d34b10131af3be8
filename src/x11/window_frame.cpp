// Frames into the run window: drawn straight into its image, or converted.
#include "x11/window_frame.h"

#include <allegro.h>
#include <algorithm>
#include <cstring>
#include <vector>

#include "system/lent_rows.h"
#include "x11/x_connection.h"

namespace {

// Gets 32-bit frames into the window's image and sends that image to the window. A frame either
// has its rows pointed into the image beforehand, so that drawing lands there directly, or is
// converted into it when placed; the address of its first row tells the two apart. Placing and
// sending are separate steps, so several frames can share one image and one put.
unsigned char* image_pixel(const XImage* image, int x, int y)
{
    return reinterpret_cast<unsigned char*>(image->data) + (size_t)y * image->bytes_per_line +
           (size_t)x * (image->bits_per_pixel / 8);
}

bool drawn_in_image(const TargetWindow* w, const BITMAP* frame, int x, int y)
{
    const XImage* image = w->image.image;
    return image && frame->h > 0 && frame->line[0] == image_pixel(image, x, y);
}

bool can_send(const TargetWindow* w, const BITMAP* frame)
{
    return frame && frame->w > 0 && frame->h > 0 && !x_connection_lost() && w->window;
}

}  // namespace

void use_window_pixel_layout()
{
    // Allegro's makecol32 shifts by these: (255, 128, 0) becomes 0x00FF8000.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
}

bool draw_frame_into_window_image(TargetWindow* w, BITMAP* frame, int x, int y)
{
    // The image must reach the frame's far corner: 640 x 480 at (640, 0) needs 1280 x 480.
    if (!frame || bitmap_color_depth(frame) != 32 || !prepare_window_image(w, x + frame->w, y + frame->h))
        return false;
    XImage* image = w->image.image;
    // The format is known only once an image exists, so this test follows the preparation.
    if (w->image.format.kind != FormatSame32 || image->bits_per_pixel != 32)
        return false;
    lend_rows(frame->line, frame->h, (size_t)frame->w * 4, image_pixel(image, x, y), image->bytes_per_line, true);
    return true;
}

void put_frame(TargetWindow* w, BITMAP* frame)
{
    if (!can_send(w, frame))
        return;
    place_frame(w, frame, 0, 0);
    // place_frame reports no failure; a null image here is how it shows.
    if (w->image.image)
        put_window_image(w, frame->w, frame->h);
}

bool prepare_black_window_image(TargetWindow* w, int width, int height)
{
    if (!prepare_window_image(w, width, height))
        return false;
    // Black as the window's format has it: one black row converted into every row.
    XImage* image = w->image.image;
    // Sized by the image, which may be larger than asked for, so no old pixels stay outside the
    // requested area.
    std::vector<uint32_t> black((size_t)image->width, 0);
    std::vector<const unsigned char*> rows((size_t)image->height,
                                           reinterpret_cast<const unsigned char*>(black.data()));
    convert_rows(w->image.format, rows.data(), image->width, image->height, image);
    return true;
}

void place_frame(TargetWindow* w, BITMAP* frame, int x, int y)
{
    if (!can_send(w, frame) || drawn_in_image(w, frame, x, y))
        return;
    if (!prepare_window_image(w, x + frame->w, y + frame->h))
        return;
    convert_rows(w->image.format, frame->line, frame->w, frame->h, w->image.image, x, y);
}

void put_whole_window(TargetWindow* w)
{
    const XImage* image = w->image.image;
    if (!image || x_connection_lost() || !w->window)
        return;
    // A 1920-wide window over a 1600-wide image sends 1600 columns, never reading past the image.
    put_window_image(w, std::min(w->width, image->width), std::min(w->height, image->height));
}
