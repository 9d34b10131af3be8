// A pool of worker threads that share out the ranges of one piece of work.
#pragma once

struct ThreadPool;

// A pool of `threads` threads in all, the caller's included (so 1 starts
// none); null when no thread can be started.
ThreadPool* create_thread_pool(int threads);
// Waits for nothing: call it when no work is running.
void free_thread_pool(ThreadPool* pool);
int thread_pool_threads(const ThreadPool* pool);

// The process's pool, started at its first use with one thread per CPU this
// process may run on; null when none could be started.
ThreadPool* process_thread_pool();
// CPUs in this process's affinity mask (at least 1).
int usable_cpu_count();

// Calls work(arg, begin, end) over ranges that together cover [0, count),
// on the pool's threads and the caller's, and returns when all are done.
// A call made while the pool is busy (from inside a work function, or from a
// second thread) runs the whole range on the caller's thread.
void run_ranges(ThreadPool* pool, int count, void (*work)(void* arg, int begin, int end), void* arg);

// Offers work(arg, 0, 1) to a worker and returns at once, so that it runs
// beside whatever the caller does next; false (nothing started) when the
// pool has no worker or is busy. Until finish_side_work, which waits for it,
// run_ranges runs its work on its caller's thread, except for the calls of
// the side work itself and of the thread that started it: their ranges are
// also taken by a thread with nothing else to do (the worker once the side
// work is done, the thread waiting in finish_side_work), one such call's at
// a time.
bool start_side_work(ThreadPool* pool, void (*work)(void* arg, int begin, int end), void* arg);
void finish_side_work(ThreadPool* pool);
