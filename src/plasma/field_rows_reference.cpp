// The field one sample at a time, the fold through a table of all 256 sums.
#include "plasma/field_rows.h"

#include <cstddef>

void sum_field_rows_reference(const FieldRows& rows)
{
    // The intensity fold of every possible sum: a triangle (0 at v = 0, 254
    // at 127, 255 at 128, 1 at 255) scaled by the intensity and lifted to the base.
    uint8_t fold[256];
    for (int v = 0; v < 256; v++) {
        int t = v < 128 ? 2 * v : 511 - 2 * v;
        fold[v] = (uint8_t)(rows.base + ((t * rows.intensity) >> 8));
    }
    for (int y = 0; y < rows.height; y++) {
        const size_t at = (size_t)y * rows.window_stride;
        const uint8_t* d = rows.window[0] + at;
        const uint8_t* s1 = rows.window[1] + at;
        const uint8_t* s2 = rows.window[2] + at;
        const uint8_t* s3 = rows.window[3] + at;
        uint8_t* out = rows.field + (size_t)y * rows.width;
        for (int x = 0; x < rows.width; x++) {
            const uint8_t v = (uint8_t)(d[x] + s1[x] + s2[x] + s3[x] + rows.roll);
            out[x] = rows.folds ? fold[v] : v;
        }
    }
}
