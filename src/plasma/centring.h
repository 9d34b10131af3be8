// Where a block of one size sits centred in another: the plasma, the image.
#pragma once

// (outer - inner) / 2 when inner < outer, else 0.
int centre_offset(int inner, int outer);
// The same, rounded down to a multiple of 4 (horizontal offsets).
int centre_offset_aligned(int inner, int outer);
