/*
 * Hands a bitmap's pixels to put_window_pixels as rows of 0x00RRGGBB values. A 32-bit bitmap goes
 * over through its own row pointers, while other depths are first converted into scratch arrays
 * kept in the device context's image.
 */
#include "platform/hdc_draw.h"

#include <allegro.h>

#include "platform/window_pixels.h"
#include "platform/x_connection.h"

void draw_to_hdc(HDC dc, BITMAP* bitmap, int x, int y)
{
    if (!dc || !bitmap || bitmap->w <= 0 || bitmap->h <= 0)
        return;
    if (bitmap_color_depth(bitmap) == 32) {
        put_window_pixels(dc, x, y, bitmap->w, bitmap->h, bitmap->line);
        return;
    }
    // Other depths go through the library's own colour reading.
    int depth = bitmap_color_depth(bitmap);
    WindowImage& kept = dc->image;
    // Both arrays get their size before a row pointer is taken, since a later resize could move
    // the pixels and leave spare_rows dangling.
    kept.spare_pixels.resize((size_t)bitmap->w * bitmap->h);
    kept.spare_rows.resize((size_t)bitmap->h);
    for (int j = 0; j < bitmap->h; j++) {
        uint32_t* line = &kept.spare_pixels[(size_t)j * bitmap->w];
        for (int i = 0; i < bitmap->w; i++) {
            int c = getpixel(bitmap, i, j);
            // Red 255, green 128 and blue 0 pack to 0x00FF8000.
            line[i] = (uint32_t)(getr_depth(depth, c) << 16 | getg_depth(depth, c) << 8 | getb_depth(depth, c));
        }
        kept.spare_rows[j] = reinterpret_cast<const unsigned char*>(line);
    }
    put_window_pixels(dc, x, y, bitmap->w, bitmap->h, kept.spare_rows.data());
}

void set_palette_to_hdc(HDC, const RGB*)
{
}

void use_gdi_layout_in_windows()
{
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
}
