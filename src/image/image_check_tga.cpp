// TGA: 18-byte header, image id, colour map, then the pixels, raw (types 1,
// 2, 3) or run-length coded (9, 10, 11) in packets of up to 128 pixels.
#include "image/image_file_checks.h"

const size_t HEADER_SIZE = 18;

// The reader decodes one row at a time until the row is full, so a packet
// that runs past the end of its row writes past the row. Every row must be
// filled exactly, from data that is there.
static bool rle_rows_are_safe(const uint8_t* data, size_t size, size_t start, long width,
                              long height, size_t pixel_bytes)
{
    if (start > size)
        return false;
    size_t pos = start;
    for (long row = 0; row < height; row++) {
        for (long x = 0; x < width;) {
            if (pos >= size)
                return false;
            uint8_t packet = data[pos++];
            long count = (packet & 0x7F) + 1;
            if (x + count > width)
                return false;
            size_t bytes = (packet & 0x80) ? pixel_bytes : count * pixel_bytes;
            if (size - pos < bytes)
                return false;
            pos += bytes;
            x += count;
        }
    }
    return true;
}

bool tga_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    if (size < HEADER_SIZE)
        return false;
    uint32_t id_length = data[0], map_type = data[1], type = data[2];
    uint32_t map_first = read_le16(data + 3), map_length = read_le16(data + 5);
    uint32_t map_bits = data[7];
    long width = read_le16(data + 12), height = read_le16(data + 14);
    uint32_t bits = data[16];

    bool mapped = type == 1 || type == 9;
    bool truecolour = type == 2 || type == 10;
    bool grey = type == 3 || type == 11;
    if (!mapped && !truecolour && !grey)
        return false;
    if (map_type > 1 || mapped != (map_type == 1))
        return false;
    if ((mapped || grey) && bits != 8)
        return false;
    if (truecolour && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (!image_size_is_sane(width, height, max_pixels))
        return false;

    // The reader handles 24- and 32-bit colour maps only (others make it
    // write past the bitmap); the map must fit a 256-entry palette, counted
    // from entry 0 or from its first index. Without a map type the length
    // is ignored.
    size_t map_bytes = 0;
    if (map_type == 1) {
        if (map_bits != 24 && map_bits != 32)
            return false;
        if (map_first + map_length > 256)
            return false;
        map_bytes = map_length * (map_bits / 8);
    }

    size_t pixel_bytes = (bits + 7) / 8;
    size_t start = HEADER_SIZE + id_length + map_bytes;
    if (type >= 9)
        return rle_rows_are_safe(data, size, start, width, height, pixel_bytes);
    return start <= size && (uint64_t)width * height * pixel_bytes <= (uint64_t)(size - start);
}
