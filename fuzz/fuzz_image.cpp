// One image reader behind the safe load path: the bytes are checked, and
// only what passes reaches the library's reader.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <jpgalleg.h>
#include <loadpng.h>

#include "display/image_file_checks.h"
#include "display/image_file_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    set_color_conversion(COLORCONV_NONE);
    jpgalleg_init();
    register_png_file_type();
    // Keeps every input quick; the bound is the same code as the real one.
    max_image_pixels = 1L << 22;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PALETTE palette;
    BITMAP* bmp = load_image_bytes("input." LV_FUZZ_EXTENSION, data, size, palette);
    if (bmp) {
        if (bmp->w < 1 || bmp->h < 1 || bmp->w > MAX_IMAGE_SIDE || bmp->h > MAX_IMAGE_SIDE)
            abort();
        destroy_bitmap(bmp);
    }
    return 0;
}
