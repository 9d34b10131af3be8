#include "image/image_file_loader.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <jpgalleg.h>
#include <loadpng.h>
#include <sys/mman.h>
#include <unistd.h>

#include "image/image_file_checks.h"
#include "system/whole_file.h"

// JPGalleg's entropy decoder steps on past the end of its input, unchecked,
// when a scan is cut short. Behind the data it gets a run of 0xFF: all-ones
// bits, which no checked Huffman table decodes, so every scan fails on it,
// long before its end (a refinement pass reads at most 2 M bits without a
// Huffman code). A few more bytes lie past the end it is told, for peeks.
const size_t JPEG_STOP_BYTES = 1 << 20, JPEG_PEEK_BYTES = 64;

static BITMAP* load_jpeg_bytes(const unsigned char* data, size_t size, RGB* palette)
{
    if (size > (size_t)INT_MAX - JPEG_STOP_BYTES)
        return nullptr;
    unsigned char* padded = (unsigned char*)malloc(size + JPEG_STOP_BYTES + JPEG_PEEK_BYTES);
    if (!padded)
        return nullptr;
    memcpy(padded, data, size);
    memset(padded + size, 0xFF, JPEG_STOP_BYTES + JPEG_PEEK_BYTES);
    BITMAP* bmp = load_memory_jpg(padded, (int)(size + JPEG_STOP_BYTES), palette);
    free(padded);
    return bmp;
}

// The library's readers take a file name; an in-memory file holds the
// checked bytes, so what they read is what was checked.
static BITMAP* load_from_memory_file(ImageFileType type, const unsigned char* data, size_t size,
                                     RGB* palette)
{
    int fd = memfd_create("lumivortex-image", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    BITMAP* bmp = nullptr;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    if (done == size) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        switch (type) {
        case ImageFileBmp: bmp = load_bmp(path, palette); break;
        case ImageFileLbm: bmp = load_lbm(path, palette); break;
        case ImageFilePcx: bmp = load_pcx(path, palette); break;
        case ImageFileTga: bmp = load_tga(path, palette); break;
        case ImageFilePng: bmp = load_png(path, palette); break;
        default: break;
        }
    }
    close(fd);
    return bmp;
}

BITMAP* load_image_bytes(const char* name, const unsigned char* data, size_t size, RGB* palette, long max_pixels)
{
    ImageFileType type = image_file_type(name);
    if (type == ImageFileUnknown || !image_bytes_are_safe(type, data, size, max_pixels))
        return nullptr;
    if (type == ImageFileJpg)
        return load_jpeg_bytes(data, size, palette);
    return load_from_memory_file(type, data, size, palette);
}

BITMAP* load_image_file(const char* name, RGB* palette)
{
    if (image_file_type(name) == ImageFileUnknown)
        return nullptr;
    std::string data;
    if (read_whole_file(name, MAX_IMAGE_FILE_BYTES, &data) != WholeFileRead)
        return nullptr;
    return load_image_bytes(name, (const unsigned char*)data.data(), data.size(), palette);
}

bool load_image_palette(const char* name, RGB* palette)
{
    BITMAP* bmp = load_image_file(name, palette);
    if (!bmp)
        return false;
    destroy_bitmap(bmp);
    return true;
}
