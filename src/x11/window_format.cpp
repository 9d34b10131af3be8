// Pixel formats of window visuals and the conversion of frames into them.
#include "x11/window_format.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "x11/colour_mask.h"
#include "x11/x_connection.h"

namespace {

// Works out how a window's visual lays out a pixel and rewrites rows of 32-bit 0xRRGGBB pixels
// into that layout. build_window_format chooses a kind from the visual's class and the image's
// pixel size and byte order, and fills either one 256-entry table per channel or a cube of 256
// colour cells. convert_rows then only looks up and combines, so the image it gets must have the
// layout the format was built for. Colour map work is done once per format: a filled cube or a
// non-zero direct_ramps keeps later builds from repeating it.
bool native_is_lsb_first()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

// Colour-mapped visuals get a 3-3-2 cube of shared read-only cells.
void build_colour_cube(WindowFormat* format, Display* display, Colormap colormap)
{
    // Every entry starts as black, which is what an entry keeps when the map has no cell left for
    // its colour.
    format->cube.assign(256, BlackPixel(display, DefaultScreen(display)));
    for (int i = 0; i < 256; i++) {
        XColor colour;
        // Red is in bits 7 to 5 of the index, green in 4 to 2, blue in 1 and 0, as cube_index
        // packs them. Index 227 (0xE3) gives red 7, green 0 and blue 3: full red and full blue.
        colour.red = (unsigned short)(((i >> 5) & 7) * 0xFFFF / 7);
        colour.green = (unsigned short)(((i >> 2) & 7) * 0xFFFF / 7);
        colour.blue = (unsigned short)((i & 3) * 0xFFFF / 3);
        colour.flags = DoRed | DoGreen | DoBlue;
        if (XAllocColor(display, colormap, &colour))
            format->cube[i] = colour.pixel;
    }
}

// Entry i of each channel's ramp holds level i of that channel, full scale
// at the channel's last entry. Needs a colour map whose cells we may write.
bool store_identity_ramps(Display* display, Visual* visual, Colormap colormap)
{
    ChannelMask channels[3] = {channel_of(visual->red_mask), channel_of(visual->green_mask),
                               channel_of(visual->blue_mask)};
    int entries = 0;
    // The widest channel sets the number of entries: a 5-6-5 visual gives 64.
    for (const ChannelMask& c : channels)
        entries = std::max(entries, c.bits > 0 && c.bits < 16 ? 1 << c.bits : 0);
    if (entries == 0)
        return false;
    std::vector<XColor> colours((size_t)entries);
    for (int i = 0; i < entries; i++) {
        XColor& colour = colours[(size_t)i];
        colour.pixel = 0;
        colour.flags = 0;
        unsigned short* levels[3] = {&colour.red, &colour.green, &colour.blue};
        const char flags[3] = {DoRed, DoGreen, DoBlue};
        for (int c = 0; c < 3; c++) {
            int last = (1 << channels[c].bits) - 1;
            // A narrower channel runs out first. With 5-6-5, entry 40 has green 40 but red and
            // blue held at 31; their flags stay off past 31, so that the level already stored
            // there is not written again.
            int index = std::min(i, last);
            colour.pixel |= (unsigned long)index << channels[c].shift;
            *levels[c] = (unsigned short)(last > 0 ? index * 0xFFFF / last : 0);
            if (i <= last)
                colour.flags |= flags[c];
        }
    }
    // A map whose cells are not ours to write answers with an error. The trap turns it into false,
    // and the caller goes on to the grey ramp.
    x_trap_errors_begin(display);
    XStoreColors(display, colormap, colours.data(), entries);
    return x_trap_errors_end(display) == 0;
}

// A shared colour map: a read-only cell per grey level, whose pixel names
// that level in each channel. False when the map has no room left.
bool allocate_grey_ramp(Display* display, Colormap colormap, std::vector<unsigned long>* pixels)
{
    pixels->assign(256, 0);
    for (int v = 0; v < 256; v++) {
        XColor colour;
        // 257 spreads 8 bits over 16 exactly: 255 * 257 = 65535.
        colour.red = colour.green = colour.blue = (unsigned short)(v * 257);
        colour.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(display, colormap, &colour))
            return false;
        (*pixels)[(size_t)v] = colour.pixel;
    }
    return true;
}

// Keeps the top 3, 3 and 2 bits of red, green and blue: 0xFF8040 gives 0xE0 | 0x10 | 0x01 = 0xF1.
inline unsigned cube_index(uint32_t p)
{
    return ((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03);
}

}  // namespace

unsigned long channel_bits(unsigned value, unsigned long mask)
{
    ChannelMask c = channel_of(mask);
    if (c.bits <= 0)
        return 0;
    unsigned long v;
    if (c.bits <= 8) {
        // A narrow channel keeps the value's top bits: 255 in 5 bits is 31.
        v = value >> (8 - c.bits);
    } else {
        v = 0;
        // A wide channel repeats the value downwards so that full scale stays full scale. For 10
        // bits, 255 gives 0x3FC in the first pass and 0x003 in the second, together 0x3FF.
        for (int filled = 0; filled < c.bits; filled += 8) {
            int shift = c.bits - 8 - filled;
            v |= shift >= 0 ? (unsigned long)value << shift : (unsigned long)value >> -shift;
        }
    }
    return (v & ((1ul << c.bits) - 1)) << c.shift;
}

void build_window_format(WindowFormat* format, Display* display, Visual* visual, Colormap colormap,
                         const XImage* image)
{
    int visual_class = visual->c_class;
    format->true_colour = visual_class == TrueColor || visual_class == DirectColor;
    bool native_order = (image->byte_order == LSBFirst) == native_is_lsb_first();
    if (!format->true_colour) {
        if (format->cube.empty())
            build_colour_cube(format, display, colormap);
        format->kind = image->bits_per_pixel == 8 ? FormatCube8 : FormatAny;
        return;
    }

    // Tried from best to worst. The outcome, -1 included, is never 0, so a later build does not
    // try again.
    if (visual_class == DirectColor && format->direct_ramps == 0) {
        if (store_identity_ramps(display, visual, colormap))
            format->direct_ramps = 1;
        else if (allocate_grey_ramp(display, colormap, &format->grey_pixels))
            format->direct_ramps = 2;
        else
            format->direct_ramps = -1;  // as TrueColor: the best left
    }
    bool greys = format->direct_ramps == 2;
    for (unsigned v = 0; v < 256; v++) {
        unsigned long grey = greys ? format->grey_pixels[v] : 0;
        // In a DirectColor pixel each channel's bits index that channel's own ramp. Taking only
        // the red bits of the grey pixel for level v therefore selects red level v, and the three
        // parts can be combined freely.
        format->red[v] = (uint32_t)(greys ? grey & visual->red_mask : channel_bits(v, visual->red_mask));
        format->green[v] = (uint32_t)(greys ? grey & visual->green_mask : channel_bits(v, visual->green_mask));
        format->blue[v] = (uint32_t)(greys ? grey & visual->blue_mask : channel_bits(v, visual->blue_mask));
        // Swapping the entries once is enough, since swapping three parts and combining them
        // equals swapping the whole. 24-bit pixels are left out: convert_rows places their bytes
        // itself.
        if (!native_order && image->bits_per_pixel == 32) {
            format->red[v] = __builtin_bswap32(format->red[v]);
            format->green[v] = __builtin_bswap32(format->green[v]);
            format->blue[v] = __builtin_bswap32(format->blue[v]);
        } else if (!native_order && image->bits_per_pixel == 16) {
            format->red[v] = __builtin_bswap16((uint16_t)format->red[v]);
            format->green[v] = __builtin_bswap16((uint16_t)format->green[v]);
            format->blue[v] = __builtin_bswap16((uint16_t)format->blue[v]);
        }
    }
    switch (image->bits_per_pixel) {
    case 32:
        // Rows can be copied as they are only if order and masks both match the source. A grey
        // ramp's pixels are whatever the map handed out, so they need the tables.
        format->kind = native_order && !greys && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                               visual->blue_mask == 0xFF
                           ? FormatSame32
                           : FormatTable32;
        break;
    case 16:
        format->kind = FormatTable16;
        break;
    case 24:
        format->kind = FormatTable24;
        break;
    default:
        format->kind = FormatAny;
        break;
    }
}

// Nothing is clipped here: the caller must keep the rectangle within the image and give height
// rows of at least width pixels.
void convert_rows(const WindowFormat& f, const unsigned char* const* rows, int width, int height, XImage* image,
                  int x, int y)
{
    for (int j = 0; j < height; j++) {
        const uint32_t* source = reinterpret_cast<const uint32_t*>(rows[j]);
        unsigned char* line = reinterpret_cast<unsigned char*>(image->data) + (size_t)(y + j) * image->bytes_per_line +
                              (size_t)x * (image->bits_per_pixel / 8);
        switch (f.kind) {
        case FormatSame32:
            memcpy(line, source, (size_t)width * 4);
            break;
        case FormatTable32: {
            uint32_t* out = reinterpret_cast<uint32_t*>(line);
            for (int i = 0; i < width; i++) {
                uint32_t p = source[i];
                out[i] = f.red[(p >> 16) & 255] | f.green[(p >> 8) & 255] | f.blue[p & 255];
            }
            break;
        }
        case FormatTable16: {
            uint16_t* out = reinterpret_cast<uint16_t*>(line);
            for (int i = 0; i < width; i++) {
                uint32_t p = source[i];
                out[i] = (uint16_t)(f.red[(p >> 16) & 255] | f.green[(p >> 8) & 255] | f.blue[p & 255]);
            }
            break;
        }
        case FormatTable24: {
            bool msb = image->byte_order == MSBFirst;
            for (int i = 0; i < width; i++) {
                uint32_t p = source[i];
                uint32_t v = f.red[(p >> 16) & 255] | f.green[(p >> 8) & 255] | f.blue[p & 255];
                unsigned char* o = line + 3 * i;
                // For v = 0x112233 an LSB-first image gets 33 22 11 and an MSB-first one 11 22 33.
                o[msb ? 2 : 0] = (unsigned char)v;
                o[1] = (unsigned char)(v >> 8);
                o[msb ? 0 : 2] = (unsigned char)(v >> 16);
            }
            break;
        }
        case FormatCube8:
            for (int i = 0; i < width; i++)
                line[i] = (unsigned char)f.cube[cube_index(source[i])];
            break;
        case FormatAny:
            for (int i = 0; i < width; i++) {
                uint32_t p = source[i];
                unsigned long v = f.true_colour ? (unsigned long)(f.red[(p >> 16) & 255] | f.green[(p >> 8) & 255] |
                                                                  f.blue[p & 255])
                                                : f.cube[cube_index(p)];
                // XPutPixel applies the image's byte order itself, so it needs unswapped values.
                // It gets them: true-colour images of 16 and 32 bits, whose tables may be swapped,
                // have kinds of their own.
                XPutPixel(image, x + i, y + j, v);
            }
            break;
        }
    }
}
