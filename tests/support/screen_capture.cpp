/*
 * Copies the contents of an X11 window into a flat array of 0x00RRGGBB words, compares and saves
 * such arrays, and paints a known pattern on a root window. Each of the two X functions opens its
 * own connection and closes it before returning, so a Capture holds no X resources. Both find
 * where a colour channel sits from X's channel masks, through shift_of. A capture that cannot be
 * made comes back with zero width and height, which ok() reports as false.
 */
#include "screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <set>

// The rectangle must lie inside the capture: at() indexes the row-major array directly, so an x
// past the right edge would land in the next row.
Capture Capture::crop(int x, int y, int w, int h) const
{
    Capture c;
    c.width = w;
    c.height = h;
    c.pixels.resize((size_t)w * h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            c.pixels[(size_t)j * w + i] = at(x + i, y + j);
    return c;
}

// Stops at the limit, so a result equal to it means "at least that many", and a busy screen does
// not fill the set with every colour it has.
int Capture::distinct_colours(int limit) const
{
    std::set<uint32_t> seen;
    for (uint32_t p : pixels) {
        seen.insert(p);
        if ((int)seen.size() >= limit)
            break;
    }
    return (int)seen.size();
}

long Capture::differing_pixels(const Capture& other) const
{
    // Captures of different sizes have no matching pixel positions, so every pixel of this one
    // counts as different.
    if (other.width != width || other.height != height)
        return (long)pixels.size();
    long n = 0;
    for (size_t i = 0; i < pixels.size(); i++)
        n += pixels[i] != other.pixels[i];
    return n;
}

void Capture::save_ppm(const std::string& path) const
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (uint32_t p : pixels) {
        // The bytes are picked out by shifting because P6 wants red, green, blue in that order,
        // whatever the machine's byte order.
        unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

// Counts the zero bits below the mask: 0xF800 gives 11. The test of the mask itself ends the loop
// for an empty mask, which gives 0.
static int shift_of(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

static int bits_of(unsigned long mask)
{
    int n = 0;
    for (; mask; mask >>= 1)
        n += mask & 1;
    return n;
}

// A failed request (a window partly off the screen, one that just went away)
// must fail the check, not end the test program with its children left behind.
static int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

Capture capture_window(const std::string& display, unsigned long window)
{
    Capture c;
    // Xlib's default handler ends the process. With this one, a failed request comes back as a
    // zero status or a null image, which the checks below turn into an empty capture. The handler
    // is process-wide and stays set afterwards.
    XSetErrorHandler(ignore_x_error);
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return c;
    Window w = window ? window : DefaultRootWindow(d);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, w, &attr)) {
        XCloseDisplay(d);
        return c;
    }
    XImage* img = XGetImage(d, w, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (img) {
        c.width = img->width;
        c.height = img->height;
        c.pixels.resize((size_t)c.width * c.height);
        int rs = shift_of(img->red_mask), gs = shift_of(img->green_mask), bs = shift_of(img->blue_mask);
        int rb = bits_of(img->red_mask), gb = bits_of(img->green_mask), bb = bits_of(img->blue_mask);
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++) {
                unsigned long p = XGetPixel(img, x, y);
                unsigned r = (p & img->red_mask) >> rs, g = (p & img->green_mask) >> gs,
                         b = (p & img->blue_mask) >> bs;
                // Widen narrower channels to 8 bits.
                if (rb < 8 && rb > 0) r = (r << (8 - rb)) | (r >> (2 * rb - 8 > 0 ? 2 * rb - 8 : 0));
                // Repeating the top bits in the low ones maps full intensity to 255 and zero to 0.
                // With 6 bits, 63 becomes 252 | (63 >> 4) = 255. The conditional keeps the shift
                // from going negative for channels under 4 bits.
                if (gb < 8 && gb > 0) g = (g << (8 - gb)) | (g >> (2 * gb - 8 > 0 ? 2 * gb - 8 : 0));
                if (bb < 8 && bb > 0) b = (b << (8 - bb)) | (b >> (2 * bb - 8 > 0 ? 2 * bb - 8 : 0));
                c.pixels[(size_t)y * c.width + x] = ((r & 255) << 16) | ((g & 255) << 8) | (b & 255);
            }
        }
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return c;
}

bool paint_root(const std::string& display, uint32_t (*pattern)(int x, int y))
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    Visual* visual = DefaultVisual(d, screen);
    int depth = DefaultDepth(d, screen);
    Pixmap pixmap = XCreatePixmap(d, root, w, h, depth);
    XImage* img = XCreateImage(d, visual, depth, ZPixmap, 0, nullptr, w, h, 32, 0);
    // XCreateImage was given no data and a line length of 0, so it worked out bytes_per_line
    // itself, and the buffer can only be sized now. It must come from malloc, since XDestroyImage
    // frees it along with the image.
    img->data = (char*)malloc((size_t)img->bytes_per_line * h);
    int rs = shift_of(visual->red_mask), gs = shift_of(visual->green_mask), bs = shift_of(visual->blue_mask);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c = pattern(x, y);
            unsigned long p = ((unsigned long)((c >> 16) & 255) << rs) | ((unsigned long)((c >> 8) & 255) << gs) |
                              ((unsigned long)(c & 255) << bs);
            XPutPixel(img, x, y, p);
        }
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, img, 0, 0, 0, 0, w, h);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    // Setting a background does not repaint what is already shown; clearing the window does.
    XClearWindow(d, root);
    XFreeGC(d, gc);
    XDestroyImage(img);
    XFreePixmap(d, pixmap);
    // The server was started with -noreset, so the background stays after we leave.
    XSetCloseDownMode(d, RetainPermanent);
    XCloseDisplay(d);
    return true;
}
