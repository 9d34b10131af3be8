#include "display/image_file_checks.h"

#include <cstring>
#include <strings.h>

long max_image_pixels = DEFAULT_MAX_IMAGE_PIXELS;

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

bool image_size_is_sane(long width, long height)
{
    if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
        return false;
    return width * height <= max_image_pixels;
}

bool image_bytes_are_safe(ImageFileType type, const uint8_t* data, size_t size)
{
    switch (type) {
    case ImageFileBmp: return bmp_bytes_are_safe(data, size);
    case ImageFileLbm: return lbm_bytes_are_safe(data, size);
    case ImageFilePcx: return pcx_bytes_are_safe(data, size);
    case ImageFileTga: return tga_bytes_are_safe(data, size);
    case ImageFilePng: return png_bytes_are_safe(data, size);
    case ImageFileJpg: return jpg_bytes_are_safe(data, size);
    case ImageFileUnknown: return true;
    }
    return false;
}

// PCX: the reader keeps its runs inside the bitmap; only the declared size
// needs a bound before it allocates.
bool pcx_bytes_are_safe(const uint8_t* data, size_t size)
{
    if (size < 128)
        return false;
    long width = (long)read_le16(data + 8) - (long)read_le16(data + 4) + 1;
    long height = (long)read_le16(data + 10) - (long)read_le16(data + 6) + 1;
    return image_size_is_sane(width, height);
}

// PNG: the size is in the IHDR chunk that must come first; anything else is
// left to libpng, which refuses it.
bool png_bytes_are_safe(const uint8_t* data, size_t size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || memcmp(data, signature, 8) != 0 || memcmp(data + 12, "IHDR", 4) != 0)
        return true;
    return image_size_is_sane(read_be32(data + 16), read_be32(data + 20));
}

// JPEG: every frame header before the first scan declares a size.
bool jpg_bytes_are_safe(const uint8_t* data, size_t size)
{
    size_t pos = 2;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return true;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            pos++;
            continue;
        }
        uint8_t marker = data[pos + 1];
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += (marker == 0xFF) ? 1 : 2;  // fill byte or a marker without length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            break;  // end of image, or the entropy-coded data begins
        size_t length = read_be16(data + pos + 2);
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
        if (frame) {
            if (length < 7 || pos + 9 > size)
                return false;
            if (!image_size_is_sane(read_be16(data + pos + 7), read_be16(data + pos + 5)))
                return false;
        }
        pos += 2 + length;
    }
    return true;
}
