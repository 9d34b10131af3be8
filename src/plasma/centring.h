// Where a block of one size sits centred in another: the plasma, the image.
#pragma once

// (outer - inner) / 2 when inner < outer, else 0.
int centre_offset(int inner, int outer);
// The same, rounded down to a multiple of 4 (horizontal offsets).
int centre_offset_aligned(int inner, int outer);

// Where a block of inner_width x inner_height lands in a frame: its top left
// (x centred on a multiple of 4) and how much of it the frame holds.
struct FramePlace {
    int x0, y0, cols, rows;
};
FramePlace centred_place(int inner_width, int inner_height, int frame_width, int frame_height);
