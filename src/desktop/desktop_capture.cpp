// The desktop's size, depth and picture: the root window read, or the stand-in under a host's window.
#include "desktop/desktop_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/host_screenshot.h"
#include "desktop/root_pixmap.h"
#include "x11/colour_mask.h"
#include "x11/x_connection.h"

namespace {

// Where the desktop comes from once the screen itself is covered.
struct DesktopStandIn {
    Window window = 0;  // 0: the screen itself is read
    bool root_picture = false;  // the root's published pixmap, else the host's screenshot
};

DesktopStandIn stand_in;

int capture_error = 0;

// A root the server will not give (XWayland's, for one) answers BadMatch,
// which the default handler would make fatal.
int note_capture_error(Display*, XErrorEvent* event)
{
    capture_error = event->error_code;
    return 0;
}

}  // namespace

void get_desktop_size(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (Window window = stand_in.window) {
        XWindowAttributes attributes;
        Display* display = x_display();
        if (!display)
            return;
        x_trap_errors_begin(display);
        Status ok = XGetWindowAttributes(display, window, &attributes);
        if (x_trap_errors_end(display) == 0 && ok) {
            *width = attributes.width;
            *height = attributes.height;
        }
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int screen = DefaultScreen(display);
    *width = DisplayWidth(display, screen);
    *height = DisplayHeight(display, screen);
    XCloseDisplay(display);
}

int get_desktop_depth()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int depth = DefaultDepth(display, DefaultScreen(display));
    int bits = 0, count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; formats && i < count; i++)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    XCloseDisplay(display);
    // Allegro has bitmaps of these depths only; anything else is read as 32.
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        bits = 32;
    return bits;
}

namespace {


// A channel of `bits` bits widened (or narrowed) to 8 bits.
int to_8_bits(unsigned long value, ChannelMask c)
{
    if (c.bits <= 0)
        return 0;
    unsigned v = (unsigned)((value >> c.shift) & ((1ul << c.bits) - 1));
    if (c.bits >= 8)
        return (int)(v >> (c.bits - 8));
    unsigned wide = v << (8 - c.bits);
    // Repeat the high bits into the low ones so that full scale stays 255.
    for (int filled = c.bits; filled < 8; filled += c.bits)
        wide |= v << (8 - c.bits) >> filled;
    return (int)(wide & 255);
}

// Colour of one root pixel as 8-bit red, green, blue, for true-colour
// visuals (masks) and for palette visuals (the colour map).
struct PixelReader {
    Display* display;
    Colormap colormap;
    bool indexed;
    ChannelMask r, g, b;
    std::vector<int32_t> colormap_cache;  // 0x00RRGGBB per index, -1 unknown

    void read(unsigned long pixel, int* red, int* green, int* blue)
    {
        if (!indexed) {
            *red = to_8_bits(pixel, r);
            *green = to_8_bits(pixel, g);
            *blue = to_8_bits(pixel, b);
            return;
        }
        if (pixel >= colormap_cache.size())
            colormap_cache.resize(pixel + 1, -1);
        if (colormap_cache[pixel] < 0) {
            XColor colour;
            colour.pixel = pixel;
            XQueryColor(display, colormap, &colour);
            colormap_cache[pixel] = ((colour.red >> 8) << 16) | ((colour.green >> 8) << 8) | (colour.blue >> 8);
        }
        int32_t c = colormap_cache[pixel];
        *red = (c >> 16) & 255;
        *green = (c >> 8) & 255;
        *blue = c & 255;
    }
};

// Palette index in a 3-3-2 palette for 8-bit bitmaps, cached per 15-bit colour.
struct Index332 {
    PALETTE palette;
    std::vector<int16_t> cache = std::vector<int16_t>(32768, -1);

    Index332() { generate_332_palette(palette); }
    int index(int red, int green, int blue)
    {
        int key = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        if (cache[key] < 0)
            cache[key] = (int16_t)bestfit_color(palette, red >> 2, green >> 2, blue >> 2);
        return cache[key];
    }
};

// Converts the image's pixels into `bitmap` from (x, y) on, as many as fit.
void copy_into_bitmap(Display* display, XImage* image, Visual* visual, Colormap colormap, BITMAP* bitmap,
                      int x0, int y0)
{
    PixelReader reader{display, colormap,
                       visual->c_class == PseudoColor || visual->c_class == StaticColor ||
                           visual->c_class == GrayScale || visual->c_class == StaticGray,
                       channel_of(image->red_mask ? image->red_mask : visual->red_mask),
                       channel_of(image->green_mask ? image->green_mask : visual->green_mask),
                       channel_of(image->blue_mask ? image->blue_mask : visual->blue_mask),
                       {}};
    int depth = bitmap_color_depth(bitmap);
    Index332* index332 = depth == 8 ? new Index332 : nullptr;
    // The common case, 32-bit pixels in this machine's byte order, is read
    // straight from the image data; everything else through XGetPixel.
    const bool host_lsb_first = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    bool direct = image->bits_per_pixel == 32 && !reader.indexed &&
                  (image->byte_order == LSBFirst) == host_lsb_first;
    int width = std::min(image->width, bitmap->w - x0);
    int height = std::min(image->height, bitmap->h - y0);
    // 8-bit channels where a 32-bit bitmap keeps them: whole rows, the
    // padding byte cleared as makecol32 leaves it.
    if (direct && depth == 32 && reader.r.bits == 8 && reader.g.bits == 8 && reader.b.bits == 8 &&
        reader.r.shift == _rgb_r_shift_32 && reader.g.shift == _rgb_g_shift_32 && reader.b.shift == _rgb_b_shift_32) {
        for (int y = 0; y < height; y++) {
            const uint32_t* from = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
            uint32_t* to = (uint32_t*)bitmap->line[y0 + y] + x0;
            for (int x = 0; x < width; x++)
                to[x] = from[x] & 0x00ffffffu;
        }
        delete index332;
        return;
    }
    for (int y = 0; y < height; y++) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = 0; x < width; x++) {
            unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
            int red, green, blue;
            reader.read(pixel, &red, &green, &blue);
            int colour = index332 ? index332->index(red, green, blue) : makecol_depth(depth, red, green, blue);
            putpixel(bitmap, x0 + x, y0 + y, colour);
        }
    }
    delete index332;
}

// Where the host's window lies within the screenshot, along one axis: the
// first pixel read, where it goes in the bitmap, and how many are read.
struct Span {
    int source, target, length;
};

Span span_under(int window_position, int window_size, int screenshot_size)
{
    if (window_size > screenshot_size)
        return Span{0, (window_size - screenshot_size) / 2, screenshot_size};
    int first = std::max(0, std::min(window_position, screenshot_size - window_size));
    return Span{first, 0, window_size};
}

// The part of a picture of the whole screen (the host's screenshot, the
// root's pixmap) under `window`, on the window layer's connection.
bool capture_picture_under(BITMAP* bitmap, Window window, bool root_picture)
{
    Display* display = x_display();
    if (!display)
        return false;
    Pixmap pixmap = root_picture ? root_pixmap(display) : host_screenshot(display, window);
    if (!pixmap)
        return false;
    x_trap_errors_begin(display);
    Window root, child;
    int x, y, window_x = 0, window_y = 0;
    unsigned width = 0, height = 0, border, depth = 0;
    XImage* image = nullptr;
    if (XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(display, window, root, 0, 0, &window_x, &window_y, &child)) {
        Span across = span_under(window_x, bitmap->w, (int)width);
        Span down = span_under(window_y, bitmap->h, (int)height);
        if (across.length > 0 && down.length > 0) {
            image = XGetImage(display, pixmap, across.source, down.source, (unsigned)across.length,
                              (unsigned)down.length, AllPlanes, ZPixmap);
            x = across.target;
            y = down.target;
        }
    }
    if (x_trap_errors_end(display) != 0 || !image) {
        if (image)
            XDestroyImage(image);
        return false;
    }
    // A pixmap has no visual: it is the screen's when the depths agree.
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    XVisualInfo info;
    if ((int)depth != DefaultDepth(display, screen) && XMatchVisualInfo(display, screen, (int)depth, TrueColor, &info))
        visual = info.visual;
    // Black only where the picture leaves the bitmap uncovered.
    if (x > 0 || y > 0 || image->width < bitmap->w || image->height < bitmap->h)
        clear_to_color(bitmap, bitmap_color_depth(bitmap) == 8 ? 0 : makecol_depth(bitmap_color_depth(bitmap), 0, 0, 0));
    copy_into_bitmap(display, image, visual, DefaultColormap(display, screen), bitmap, x, y);
    XDestroyImage(image);
    return true;
}

// A root the server will not give (XWayland's) is refused to an ordinary
// read, one pixel of it; a shared read of it may instead give black.
bool root_readable(Display* display, Window root)
{
    int errors_before = capture_error;
    XImage* pixel = XGetImage(display, root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    XSync(display, False);
    if (pixel)
        XDestroyImage(pixel);
    return pixel && capture_error == errors_before;
}

// The root read through a shared segment (MIT-SHM): the server writes the
// pixels straight into our memory, with no copy through the socket.
struct SharedRead {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
};

// The rows a shared read takes at a time. One segment of this size serves
// the whole screen, band after band: its pages are written fresh only once
// on each side, where a segment the size of the screen has thousands of
// them to fault in both processes.
constexpr size_t BAND_BYTES = size_t{1} << 20;

// An image `width` wide over a segment of a band's rows; null when the
// server has no MIT-SHM, or it fails (a remote display), and the caller then
// reads the ordinary way. Errors go to the trap in place.
XImage* attach_shared(Display* display, int width, int height, SharedRead* shared)
{
    if (!XShmQueryExtension(display))
        return nullptr;
    int screen = DefaultScreen(display);
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                                    ZPixmap, nullptr, &shared->segment, (unsigned)width, 1);
    if (!image)
        return nullptr;
    shared->image = image;
    const size_t row = (size_t)image->bytes_per_line;
    image->height = (int)std::max<size_t>(1, std::min<size_t>((size_t)height, BAND_BYTES / std::max<size_t>(row, 1)));
    shared->segment.shmid = shmget(IPC_PRIVATE, row * (size_t)image->height, IPC_CREAT | 0600);
    if (shared->segment.shmid < 0)
        return nullptr;
    void* memory = shmat(shared->segment.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides let go, whatever happens.
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1))
        return nullptr;
    shared->segment.shmaddr = image->data = static_cast<char*>(memory);
    shared->segment.readOnly = False;
    int errors_before = capture_error;
    if (!XShmAttach(display, &shared->segment))
        return nullptr;
    XSync(display, False);
    if (capture_error != errors_before) {
        capture_error = errors_before;  // refused (remote display): read the ordinary way
        return nullptr;
    }
    shared->attached = true;
    return image;
}

// The root's first `height` rows into `bitmap`, band by band through the
// shared segment; false when a read fails.
bool read_shared_bands(Display* display, Window root, int height, SharedRead* shared, BITMAP* bitmap)
{
    XImage* image = shared->image;
    const int band = image->height;
    int screen = DefaultScreen(display);
    for (int y = 0; y < height; y += band) {
        image->height = std::min(band, height - y);
        if (!XShmGetImage(display, root, image, 0, y, AllPlanes) || capture_error) {
            image->height = band;
            return false;
        }
        copy_into_bitmap(display, image, DefaultVisual(display, screen), DefaultColormap(display, screen), bitmap, 0,
                         y);
    }
    image->height = band;
    return true;
}

// The root's top-left width x height through the socket, into `bitmap`.
bool read_plain(Display* display, Window root, int width, int height, BITMAP* bitmap)
{
    XImage* image = XGetImage(display, root, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image)
        return false;
    int screen = DefaultScreen(display);
    if (!capture_error)
        copy_into_bitmap(display, image, DefaultVisual(display, screen), DefaultColormap(display, screen), bitmap, 0, 0);
    XDestroyImage(image);
    return !capture_error;
}

void release_shared(Display* display, SharedRead* shared)
{
    if (shared->attached)
        XShmDetach(display, &shared->segment);
    if (shared->segment.shmaddr && shared->segment.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(shared->segment.shmaddr);
    if (shared->image) {
        shared->image->data = nullptr;
        XDestroyImage(shared->image);
    }
    *shared = SharedRead{};
}

}  // namespace

void capture_desktop_under(unsigned long window)
{
    stand_in.window = (Window)window;
    stand_in.root_picture = false;
}

void capture_root_pixmap_under(unsigned long window)
{
    stand_in.window = (Window)window;
    stand_in.root_picture = true;
}

bool get_root_pixmap_size(int* width, int* height)
{
    *width = *height = 0;
    Display* display = x_display();
    Pixmap pixmap = display ? root_pixmap(display) : 0;
    if (!pixmap)
        return false;
    x_trap_errors_begin(display);
    Window root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    Status ok = XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth);
    if (x_trap_errors_end(display) != 0 || !ok)
        return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

bool capture_root_pixmap(BITMAP* bitmap)
{
    Display* display = x_display();
    return bitmap && display && capture_picture_under(bitmap, DefaultRootWindow(display), true);
}

bool capture_desktop(BITMAP* bitmap)
{
    if (!bitmap)
        return false;
    if (stand_in.window)
        return capture_picture_under(bitmap, stand_in.window, stand_in.root_picture);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    int width = std::min(bitmap->w, DisplayWidth(display, screen));
    int height = std::min(bitmap->h, DisplayHeight(display, screen));
    capture_error = 0;
    XErrorHandler previous = XSetErrorHandler(note_capture_error);
    SharedRead shared;
    bool read = false;
    if (width > 0 && height > 0 && root_readable(display, root)) {
        if (attach_shared(display, width, height, &shared))
            read = read_shared_bands(display, root, height, &shared, bitmap);
        if (!read && !capture_error)
            read = read_plain(display, root, width, height, bitmap);
    }
    release_shared(display, &shared);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return read && !capture_error;
}
