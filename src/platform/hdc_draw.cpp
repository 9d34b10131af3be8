#include "platform/hdc_draw.h"

#include <allegro.h>
#include <vector>

#include "platform/window_pixels.h"

void draw_to_hdc(HDC dc, BITMAP* bitmap, int x, int y)
{
    if (!dc || !bitmap || bitmap->w <= 0 || bitmap->h <= 0)
        return;
    std::vector<const uint32_t*> rows((size_t)bitmap->h);
    if (bitmap_color_depth(bitmap) == 32) {
        for (int j = 0; j < bitmap->h; j++)
            rows[j] = reinterpret_cast<const uint32_t*>(bitmap->line[j]);
        put_window_pixels(dc, x, y, bitmap->w, bitmap->h, rows.data(),
                          PixelLayout{_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32});
        return;
    }
    // Other depths go through the library's own colour reading.
    int depth = bitmap_color_depth(bitmap);
    std::vector<uint32_t> pixels((size_t)bitmap->w * bitmap->h);
    for (int j = 0; j < bitmap->h; j++) {
        uint32_t* line = &pixels[(size_t)j * bitmap->w];
        for (int i = 0; i < bitmap->w; i++) {
            int c = getpixel(bitmap, i, j);
            line[i] = (uint32_t)(getr_depth(depth, c) << 16 | getg_depth(depth, c) << 8 |
                                 getb_depth(depth, c));
        }
        rows[j] = line;
    }
    put_window_pixels(dc, x, y, bitmap->w, bitmap->h, rows.data(), PixelLayout{16, 8, 0});
}

void set_palette_to_hdc(HDC, const RGB*)
{
}
