// The preparation's row work on a thread pool.
#pragma once

#include "colour/row_work.h"
#include "system/thread_pool.h"

// Row work spread over `pool` (the caller's thread alone when it is null).
RowWork row_work_on(ThreadPool* pool);
