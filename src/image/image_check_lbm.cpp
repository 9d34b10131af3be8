// IFF ILBM (bit planes) and PBM (one byte per pixel): a FORM of chunks,
// big-endian; BMHD gives the size, CMAP the palette, BODY the rows, raw or
// ByteRun1-coded row by row and plane by plane.
#include "image/image_file_checks.h"

#include <cstring>

struct Bmhd {
    long width, height;
    uint32_t planes, masking, compression;
};

const uint32_t MASK_PLANE = 1;

// ByteRun1 over one plane row of `bytes` bytes: a run that crosses the end
// of the row leaves the reader's row buffer.
static bool byterun1_row_is_safe(const uint8_t* body, size_t size, size_t* pos, long bytes)
{
    for (long done = 0; done < bytes;) {
        if (*pos >= size)
            return false;
        int n = (int8_t)body[(*pos)++];
        if (n == -128)
            continue;
        long count = n >= 0 ? n + 1 : 1 - n;
        size_t source = n >= 0 ? (size_t)count : 1;
        if (done + count > bytes || size - *pos < source)
            return false;
        *pos += source;
        done += count;
    }
    return true;
}

static bool body_is_safe(const Bmhd& h, bool chunky, const uint8_t* body, size_t size)
{
    // The reader knows no mask plane: it decodes such rows wrongly and
    // writes past the bitmap.
    if (h.masking == MASK_PLANE)
        return false;
    long row_bytes, planes;
    if (chunky) {
        // Rows of an odd width carry a pad byte, which the reader stores
        // too: the last one lands past the bitmap.
        if (h.planes != 8 || (h.width & 1))
            return false;
        row_bytes = h.width + (h.width & 1);
        planes = 1;
    } else {
        if (h.planes < 1 || h.planes > 8)
            return false;
        // Rows whose pixels fill an odd number of bytes (width mod 16 in
        // 1 ... 8) make the reader read past the bitmap.
        if (((h.width + 7) / 8) & 1)
            return false;
        row_bytes = (h.width + 15) / 16 * 2;
        planes = h.planes;
    }
    if (h.compression == 0)
        return (uint64_t)row_bytes * planes * h.height <= size;
    if (h.compression != 1)
        return false;
    size_t pos = 0;
    for (long row = 0; row < h.height; row++)
        for (long plane = 0; plane < planes; plane++)
            if (!byterun1_row_is_safe(body, size, &pos, row_bytes))
                return false;
    return true;
}

bool lbm_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    if (size < 12 || memcmp(data, "FORM", 4) != 0)
        return false;
    bool chunky = memcmp(data + 8, "PBM ", 4) == 0;
    if (!chunky && memcmp(data + 8, "ILBM", 4) != 0)
        return false;
    uint64_t form_end = 8 + (uint64_t)read_be32(data + 4);
    if (form_end > size)
        return false;

    // The check walks the chunks as the reader does, which is not quite the
    // IFF way: BMHD must come first with exactly 20 bytes, a CMAP is left
    // after its whole colours (no pad byte), and any other chunk but BODY is
    // skipped by its length made even. A walk that parts from the file's
    // own would have the reader take colours or a length from anywhere.
    if (form_end < 40 || memcmp(data + 12, "BMHD", 4) != 0 || read_be32(data + 16) != 20)
        return false;
    const uint8_t* content = data + 20;
    Bmhd header = {};
    header.width = read_be16(content);
    header.height = read_be16(content + 2);
    header.planes = content[8];
    header.masking = content[9];
    header.compression = content[10];
    if (!image_size_is_sane(header.width, header.height, max_pixels))
        return false;

    bool have_palette = false;
    for (uint64_t pos = 40; pos + 8 <= form_end;) {
        const uint8_t* chunk = data + pos;
        uint64_t length = read_be32(chunk + 4);
        if (pos + 8 + length > form_end)
            return false;
        content = chunk + 8;
        if (memcmp(chunk, "CMAP", 4) == 0) {
            if (length > 256 * 3)
                return false;
            have_palette = true;
            pos += 8 + length / 3 * 3;
        } else if (memcmp(chunk, "BODY", 4) == 0) {
            // Without a palette first the reader gives nothing, or, with
            // bytes after the body, never returns.
            return have_palette && body_is_safe(header, chunky, content, length);
        } else {
            pos += 8 + length + (length & 1);
        }
    }
    return false;  // no body
}
