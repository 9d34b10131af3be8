#include "image/image_file_checks.h"

#include <cstring>
#include <strings.h>

ImageFileType image_file_type(const char* name)
{
    // The extension follows the last '.' of the last path component.
    const char* base = name;
    for (const char* p = name; *p; p++)
        if (*p == '/')
            base = p + 1;
    const char* dot = strrchr(base, '.');
    if (!dot)
        return ImageFileUnknown;
    const char* ext = dot + 1;
    struct {
        const char* ext;
        ImageFileType type;
    } const table[] = {
        {"bmp", ImageFileBmp}, {"lbm", ImageFileLbm}, {"pcx", ImageFilePcx},
        {"tga", ImageFileTga}, {"png", ImageFilePng}, {"jpg", ImageFileJpg},
    };
    for (const auto& entry : table)
        if (strcasecmp(ext, entry.ext) == 0)
            return entry.type;
    return ImageFileUnknown;
}

bool image_size_is_sane(long width, long height, long max_pixels)
{
    if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
        return false;
    return width * height <= max_pixels;
}

bool image_bytes_are_safe(ImageFileType type, const uint8_t* data, size_t size, long max_pixels)
{
    switch (type) {
    case ImageFileBmp: return bmp_bytes_are_safe(data, size, max_pixels);
    case ImageFileLbm: return lbm_bytes_are_safe(data, size, max_pixels);
    case ImageFilePcx: return pcx_bytes_are_safe(data, size, max_pixels);
    case ImageFileTga: return tga_bytes_are_safe(data, size, max_pixels);
    case ImageFilePng: return png_bytes_are_safe(data, size, max_pixels);
    case ImageFileJpg: return jpg_bytes_are_safe(data, size, max_pixels);
    case ImageFileUnknown: return true;
    }
    return false;
}

// PCX: the reader keeps its runs inside the bitmap; only the declared size
// and the work it implies need bounds. It decodes bytes-per-line bytes per
// plane and row, so a line length far beyond the width, or more rows than
// the file could fill (a run gives at most 63 bytes for 2), only spins.
bool pcx_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    if (size < 128)
        return false;
    long width = (long)read_le16(data + 8) - (long)read_le16(data + 4) + 1;
    long height = (long)read_le16(data + 10) - (long)read_le16(data + 6) + 1;
    if (!image_size_is_sane(width, height, max_pixels))
        return false;
    uint64_t bits = data[3], planes = data[65], line = read_le16(data + 66);
    if (bits == 0 || planes == 0 || line > (width * bits + 7) / 8 + 2)
        return false;
    uint64_t decoded = line * planes * (uint64_t)height;
    return (size - 128) * 63 / 2 + 63 >= decoded;
}

// PNG: the size is in the IHDR chunk that must come first; anything else is
// left to libpng, which refuses it.
bool png_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || memcmp(data, signature, 8) != 0 || memcmp(data + 12, "IHDR", 4) != 0)
        return true;
    return image_size_is_sane(read_be32(data + 16), read_be32(data + 20), max_pixels);
}
