/*
 * Walks the run-length packets of a TGA file without decoding a pixel and refuses data whose
 * packets cross the end of a row or of the file. The file variant selects by extension, reads the
 * whole file into memory and hands the bytes to the other function.
 */
#include "display/tga_check.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

bool tga_bytes_are_safe_to_load(const unsigned char* data, size_t size)
{
    const size_t HEADER = 18;
    if (size < HEADER)
        return true;  // the reader refuses it on its own
    const int image_type = data[2];
    if (image_type != 9 && image_type != 10 && image_type != 11)
        return true;  // not run-length encoded
    const size_t id_length = data[0];
    const size_t map_length = data[1] ? (size_t)(data[5] | data[6] << 8) : 0;
    // Bits are rounded up to whole bytes: a 15-bit entry takes (15 + 7) / 8 = 2.
    const size_t map_entry_bytes = data[1] ? (size_t)(data[7] + 7) / 8 : 0;
    const int width = data[12] | data[13] << 8;
    const int height = data[14] | data[15] << 8;
    const size_t pixel_bytes = (size_t)(data[16] + 7) / 8;
    if (pixel_bytes == 0)
        return false;

    size_t pos = HEADER + id_length + map_length * map_entry_bytes;
    for (int row = 0; row < height; row++) {
        int filled = 0;
        while (filled < width) {
            if (pos >= size)
                return false;  // truncated: the reader would run on with made-up packets
            const unsigned packet = data[pos++];
            const int count = (int)(packet & 0x7F) + 1;
            // With 3-byte pixels, packet 0x83 is one pixel repeated 4 times, so 3 bytes follow;
            // packet 0x03 is 4 separate pixels, so 12 follow.
            const size_t payload = packet & 0x80 ? pixel_bytes : pixel_bytes * count;
            filled += count;
            // pos is at most size here, so the unsigned subtraction cannot wrap.
            if (filled > width || payload > size - pos)
                return false;
            pos += payload;
        }
    }
    return true;
}

bool tga_file_is_safe_to_load(const char* name)
{
    size_t length = strlen(name);
    if (length < 4 || strcasecmp(name + length - 4, ".tga") != 0)
        return true;
    FILE* file = fopen(name, "rb");
    if (!file)
        return true;  // the reader reports it
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(file);
    return tga_bytes_are_safe_to_load(data.data(), data.size());
}
