// RowWork stand-ins for the tests: the rows cut into uneven ranges and run
// bottom first, or run on two threads at once. Either must give the same
// bytes as the whole range on the caller's thread.
#pragma once

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "colour/row_work.h"

namespace split_rows_detail {

// Ranges of 1, 2, 3, ... rows from the top, the last one cut short, run from the last to the first.
inline void growing_ranges_reversed(void*, int rows, void (*work)(void* arg, int begin, int end), void* arg)
{
    std::vector<std::pair<int, int>> ranges;
    for (int begin = 0, size = 1; begin < rows; size++) {
        const int end = std::min(rows, begin + size);
        ranges.push_back({begin, end});
        begin = end;
    }
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
        work(arg, r->first, r->second);
}

// The first third of the rows (rounded up) on a thread of its own, the rest here.
inline void two_threads(void*, int rows, void (*work)(void* arg, int begin, int end), void* arg)
{
    const int split = (rows + 2) / 3;
    std::thread other([&] { work(arg, 0, split); });
    work(arg, split, rows);
    other.join();
}

}  // namespace split_rows_detail

const RowWork GROWING_RANGES_REVERSED{nullptr, split_rows_detail::growing_ranges_reversed};
const RowWork TWO_THREADS{nullptr, split_rows_detail::two_threads};

// Every way of spreading rows a test compares: null first (the caller's thread).
struct NamedRowWork {
    const char* name;
    const RowWork* work;
};
const NamedRowWork ROW_WORKS[] = {{"caller's thread", nullptr},
                                  {"growing ranges, reversed", &GROWING_RANGES_REVERSED},
                                  {"two threads", &TWO_THREADS}};
