// Row work handed to the thread pool's ranges.
#include "run/row_work_pool.h"

namespace {

void pool_for_rows(void* pool, int rows, void (*work)(void* arg, int begin, int end), void* arg)
{
    run_ranges(static_cast<ThreadPool*>(pool), rows, work, arg);
}

}  // namespace

RowWork row_work_on(ThreadPool* pool)
{
    return RowWork{pool, pool ? pool_for_rows : nullptr};
}
