// One image reader behind the safe load path: the bytes are checked, and
// only what passes reaches the library's reader.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <jpgalleg.h>
#include <loadpng.h>

#include "image/image_file_checks.h"
#include "image/image_file_loader.h"

// JPGalleg keeps its Huffman tables when it gives up on a file early and
// drops the pointers on its next load: about 16 MB per refused file, nothing
// to one program run but fatal to a long fuzz run. The harness frees them
// itself (the layout is the library's internal table record).
struct JpgallegHuffmanTable {
    int entry[257][4];
    void* entry_of_length[16];
    void* code[256];
};
extern "C" JpgallegHuffmanTable _jpeg_huffman_dc_table[4], _jpeg_huffman_ac_table[4];

static void free_jpgalleg_tables()
{
    for (JpgallegHuffmanTable* tables : {_jpeg_huffman_dc_table, _jpeg_huffman_ac_table})
        for (int t = 0; t < 4; t++)
            for (void*& p : tables[t].entry_of_length) {
                free(p);
                p = nullptr;
            }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    set_color_conversion(COLORCONV_NONE);
    jpgalleg_init();
    register_png_file_type();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PALETTE palette;
    // A lower pixel limit keeps every input quick; the bound is the same code as the real one.
    BITMAP* bmp = load_image_bytes("input." LV_FUZZ_EXTENSION, data, size, palette, 1L << 22);
    if (bmp) {
        if (bmp->w < 1 || bmp->h < 1 || bmp->w > MAX_IMAGE_SIDE || bmp->h > MAX_IMAGE_SIDE)
            abort();
        destroy_bitmap(bmp);
    }
    free_jpgalleg_tables();
    return 0;
}
