// Rows spread over a RowWork in bands, with a cancel test between them.
#include "colour/image_builders.h"

namespace {

struct Band {
    void (*fn)(void* arg, int begin, int end);
    void* arg;
    int first;
};

// for_rows counts from 0 within a band: with first 64, its rows 0 to 8 reach fn as 64 to 72.
void band_rows(void* band, int begin, int end)
{
    const Band* b = (const Band*)band;
    b->fn(b->arg, b->first + begin, b->first + end);
}

}  // namespace

int for_rows_until_cancelled(const RowWork* work, int rows, CancelTest cancel, void (*fn)(void* arg, int begin, int end),
                             void* arg)
{
    // Without a spreading for_rows the cancel test runs before every single row.
    const int band = work && work->for_rows ? ROW_BAND : 1;
    int done = 0;
    while (done < rows && !cancelled(cancel)) {
        Band b{fn, arg, done};
        const int count = rows - done < band ? rows - done : band;
        for_rows(work, count, band_rows, &b);
        done += count;
    }
    // Rows below this count are finished, the rest untouched.
    return done;
}
