// Row work: how a preparation step may spread its rows over threads.
#pragma once

// Calls work(arg, begin, end) for ranges that together cover rows [0, rows),
// perhaps on several threads at once, and returns when all are done. The
// ranges never overlap, so each row is written by one call only.
struct RowWork {
    void* pool;
    void (*for_rows)(void* pool, int rows, void (*work)(void* arg, int begin, int end), void* arg);
};

// Runs the whole range on the caller's thread: what a null RowWork means.
inline void for_rows(const RowWork* rw, int rows, void (*work)(void* arg, int begin, int end), void* arg)
{
    if (rw && rw->for_rows && rows > 1)
        rw->for_rows(rw->pool, rows, work, arg);
    else if (rows > 0)
        work(arg, 0, rows);
}
