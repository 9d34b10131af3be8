// Checks that run over an image file's bytes before a library reader sees
// them. Allegro's own bmp, lbm and tga readers trust the run lengths and
// counts in the file and write past their buffers when those lie; every
// reader allocates whatever size the header declares. A file that passes
// its check cannot make the reader leave its buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// Readers are chosen by extension, without regard to case, as load_bitmap does.
enum ImageFileType {
    ImageFileUnknown,
    ImageFileBmp,
    ImageFileLbm,
    ImageFilePcx,
    ImageFileTga,
    ImageFilePng,
    ImageFileJpg,
};

ImageFileType image_file_type(const char* name);

// Per side and in total; w * h * 4 stays below 2^31, so no size wraps.
const long MAX_IMAGE_SIDE = 32768;
// The pixel limit of every reader; the fuzz targets ask for a lower one to
// keep their runs quick.
const long DEFAULT_MAX_IMAGE_PIXELS = 1L << 28;

bool image_size_is_sane(long width, long height, long max_pixels);

// True when the bytes are safe to hand to the reader of that type, and the
// image has at most `max_pixels`. Unknown types have no reader, so nothing
// is checked for them.
bool image_bytes_are_safe(ImageFileType type, const uint8_t* data, size_t size,
                          long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);

bool bmp_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);
bool tga_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);
bool lbm_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);
bool pcx_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);
bool png_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);
bool jpg_bytes_are_safe(const uint8_t* data, size_t size, long max_pixels = DEFAULT_MAX_IMAGE_PIXELS);

// Bounds-checked reads for the checks.
inline uint32_t read_le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t read_le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline uint32_t read_be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
inline uint32_t read_be32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
