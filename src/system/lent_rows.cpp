// Rows lent to another's memory.
#include "system/lent_rows.h"

#include <cstring>

void lend_rows(unsigned char** lines, int height, size_t row_bytes, unsigned char* first_row, ptrdiff_t stride,
               bool carry)
{
    if (height <= 0 || lines[0] == first_row)
        return;
    unsigned char* row = first_row;
    for (int y = 0; y < height; y++, row += stride) {
        // The copy comes before the pointer changes, because lines[y] is still the only way to the
        // old row here.
        if (carry)
            memcpy(row, lines[y], row_bytes);
        lines[y] = row;
    }
}
