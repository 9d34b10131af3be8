// An image's rows lent to memory that someone else shows: a window's shared
// image, a compositor's buffer, a widget's surface. Drawn there, a frame
// needs no copy on its way out.
#pragma once

#include <cstddef>

// Points `lines` (`height` row pointers of `row_bytes` each) at the rows of
// `first_row`, `stride` bytes apart. With `carry`, what the rows hold now is
// copied there first (unless they point there already); without it, that
// memory keeps what it holds.
void lend_rows(unsigned char** lines, int height, size_t row_bytes, unsigned char* first_row, ptrdiff_t stride,
               bool carry);
