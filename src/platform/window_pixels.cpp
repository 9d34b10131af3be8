#include "platform/window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/colour_mask.h"
#include "platform/x_connection.h"

namespace {


unsigned long scale(unsigned v8, ChannelMask c)
{
    unsigned long v = c.bits <= 8 ? v8 >> (8 - c.bits) : (unsigned long)v8 << (c.bits - 8);
    return v << c.shift;
}

bool native_is_lsb_first()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

// Visuals with a colour map get a 3-3-2 cube of shared read-only cells,
// allocated once per window.
void build_colour_cube(DeviceContext* dc)
{
    dc->colour_cube.assign(256, BlackPixel(dc->display, DefaultScreen(dc->display)));
    for (int i = 0; i < 256; i++) {
        XColor colour;
        colour.red = (unsigned short)(((i >> 5) & 7) * 0xFFFF / 7);
        colour.green = (unsigned short)(((i >> 2) & 7) * 0xFFFF / 7);
        colour.blue = (unsigned short)((i & 3) * 0xFFFF / 3);
        colour.flags = DoRed | DoGreen | DoBlue;
        if (XAllocColor(dc->display, dc->colormap, &colour))
            dc->colour_cube[i] = colour.pixel;
    }
}

}  // namespace

void put_window_pixels(HDC dc, int x, int y, int width, int height, const uint32_t* const* rows,
                       PixelLayout layout)
{
    if (!dc || !dc->display || x_connection_lost() || width <= 0 || height <= 0)
        return;
    XImage* image = XCreateImage(dc->display, dc->visual, (unsigned)dc->depth, ZPixmap, 0, nullptr,
                                 (unsigned)width, (unsigned)height, 32, 0);
    if (!image)
        return;

    int visual_class = dc->visual->c_class;
    bool true_colour = visual_class == TrueColor || visual_class == DirectColor;
    ChannelMask red = channel_of(dc->visual->red_mask);
    ChannelMask green = channel_of(dc->visual->green_mask);
    ChannelMask blue = channel_of(dc->visual->blue_mask);
    bool native_order = (image->byte_order == LSBFirst) == native_is_lsb_first();

    // The usual case: the source already is the visual's pixel format, rows
    // follow each other in memory, so the pixels go out as they are.
    bool same_format = true_colour && image->bits_per_pixel == 32 && native_order &&
                       red.bits == 8 && green.bits == 8 && blue.bits == 8 &&
                       red.shift == layout.red_shift && green.shift == layout.green_shift &&
                       blue.shift == layout.blue_shift;
    bool contiguous = image->bytes_per_line == width * 4;
    for (int i = 1; contiguous && i < height; i++)
        contiguous = rows[i] == rows[i - 1] + width;

    if (same_format && contiguous) {
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(rows[0]));
    } else {
        if (!true_colour && dc->colour_cube.empty())
            build_colour_cube(dc);
        dc->buffer.resize((size_t)image->bytes_per_line * height);
        image->data = reinterpret_cast<char*>(dc->buffer.data());
        for (int j = 0; j < height; j++) {
            const uint32_t* source = rows[j];
            unsigned char* line = dc->buffer.data() + (size_t)j * image->bytes_per_line;
            for (int i = 0; i < width; i++) {
                uint32_t p = source[i];
                unsigned r = (p >> layout.red_shift) & 0xFF;
                unsigned g = (p >> layout.green_shift) & 0xFF;
                unsigned b = (p >> layout.blue_shift) & 0xFF;
                unsigned long value =
                    true_colour ? scale(r, red) | scale(g, green) | scale(b, blue)
                                : dc->colour_cube[(r & 0xE0) | ((g & 0xE0) >> 3) | (b >> 6)];
                if (image->bits_per_pixel == 32 && native_order)
                    reinterpret_cast<uint32_t*>(line)[i] = (uint32_t)value;
                else if (image->bits_per_pixel == 16 && native_order)
                    reinterpret_cast<uint16_t*>(line)[i] = (uint16_t)value;
                else
                    XPutPixel(image, i, j, value);
            }
        }
    }
    XPutImage(dc->display, dc->window, dc->gc, image, 0, 0, x, y, (unsigned)width, (unsigned)height);
    image->data = nullptr;  // not ours to free
    XDestroyImage(image);
}
