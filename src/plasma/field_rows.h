// Rows of the plasma field from four table windows, on plain pointers.
#pragma once

#include <cstdint>

struct FieldRows {
    const uint8_t* window[4];  // top-left samples of the four windows
    int window_stride;         // bytes from one window row to the next
    int width, height;         // samples
    uint8_t roll;
    bool folds;                // through the intensity triangle
    uint8_t base;              // fold: lifted by base ...
    uint8_t intensity;         // ... after scaling by intensity / 256
    uint8_t* field;            // width x height, rows contiguous
};

// The fastest vector form the processor has (picked at the first call).
void sum_field_rows(const FieldRows& rows);
// One sample at a time through a table of the fold: the reference.
void sum_field_rows_reference(const FieldRows& rows);
