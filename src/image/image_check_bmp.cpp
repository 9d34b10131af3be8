// BMP: file header, then a 12-byte (OS/2) or 40-byte (Windows) info header,
// colour table, and rows bottom-up, raw or run-length coded (RLE8, RLE4).
#include "image/image_file_checks.h"

const uint32_t FILE_HEADER_SIZE = 14;
const uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// Walks a run-length stream from `start` with the pen at (x, row). Every
// pixel written must lie inside the image; the stream must end with its
// end-of-bitmap code, and nothing but that code may follow the last row.
static bool rle_stream_is_safe(const uint8_t* data, size_t size, size_t start, long width,
                               long height, bool four_bit)
{
    size_t pos = start;
    long x = 0, row = 0;
    for (;;) {
        if (start > size || size - pos < 2)
            return false;
        uint32_t count = data[pos], code = data[pos + 1];
        pos += 2;
        if (count > 0) {
            if (row >= height || x + (long)count > width)
                return false;
            x += count;
            continue;
        }
        switch (code) {
        case 0:  // end of line
            x = 0;
            if (++row > height)
                return false;
            break;
        case 1:  // end of bitmap
            return true;
        case 2: {  // move the pen right and up
            if (size - pos < 2)
                return false;
            long dx = data[pos], dy = data[pos + 1];
            pos += 2;
            if (x + dx > width || row + dy >= height)
                return false;
            x += dx;
            row += dy;
            break;
        }
        default: {  // `code` literal pixels, padded to an even byte count
            if (row >= height || x + (long)code > width)
                return false;
            size_t bytes = four_bit ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (size - pos < bytes)
                return false;
            pos += bytes;
            x += code;
            break;
        }
        }
    }
}

bool bmp_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    if (size < FILE_HEADER_SIZE + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t data_offset = read_le32(data + 10);
    uint32_t info_size = read_le32(data + 14);
    long width, height;
    uint32_t bits, compression = BI_RGB, colours_used = 0, entry_size;
    if (info_size == 12) {
        width = read_le16(data + 18);
        height = read_le16(data + 20);
        bits = read_le16(data + 24);
        entry_size = 3;
    } else if (info_size == 40) {
        if (size < FILE_HEADER_SIZE + 40)
            return false;
        width = (int32_t)read_le32(data + 18);
        height = (int32_t)read_le32(data + 22);
        bits = read_le16(data + 28);
        compression = read_le32(data + 30);
        colours_used = read_le32(data + 46);
        entry_size = 4;
    } else {
        return false;
    }
    if (!image_size_is_sane(width, height, max_pixels))
        return false;

    bool depth_ok = false;
    switch (compression) {
    case BI_RGB:
        depth_ok = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        break;
    case BI_RLE8: depth_ok = bits == 8; break;
    case BI_RLE4: depth_ok = bits == 4; break;
    case BI_BITFIELDS: depth_ok = bits == 16 || bits == 32; break;
    }
    if (!depth_ok)
        return false;

    // The colour table lies between the headers and the pixels; the reader
    // takes as many entries as fit there, so they must fit a 256-entry
    // palette. The pixels start at the data offset, or right after the
    // last whole entry.
    uint32_t table_start = FILE_HEADER_SIZE + info_size + (compression == BI_BITFIELDS ? 12 : 0);
    if (colours_used > 256 || data_offset < table_start || data_offset > size)
        return false;
    uint32_t entries = (data_offset - table_start) / entry_size;
    if (entries > 256)
        return false;
    size_t starts[2] = {data_offset, table_start + entries * entry_size};

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        for (size_t start : starts)
            if (!rle_stream_is_safe(data, size, start, width, height, compression == BI_RLE4))
                return false;
        return true;
    }
    uint64_t row_bytes = ((uint64_t)width * bits + 31) / 32 * 4;
    for (size_t start : starts)
        if (start > size || row_bytes * (uint64_t)height > size - start)
            return false;
    return true;
}
