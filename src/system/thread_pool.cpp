// The worker threads: they sleep on a condition variable between pieces of
// work, so an idle pool causes no wake-ups.
#include "system/thread_pool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

struct ThreadPool {
    int threads;
    std::vector<pthread_t> workers;
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t work_ready = PTHREAD_COND_INITIALIZER;
    pthread_cond_t work_done = PTHREAD_COND_INITIALIZER;
    // The piece of work in hand; a new generation wakes the workers.
    unsigned generation = 0;
    bool stopping = false;
    void (*work)(void*, int, int) = nullptr;
    void* arg = nullptr;
    int count = 0, ranges = 0;
    std::atomic<int> next_range{0};
    int workers_busy = 0;
    // Taken for a whole piece of work; a caller that cannot take it runs alone.
    std::atomic_flag in_use = ATOMIC_FLAG_INIT;
};

namespace {

// Ranges of one piece of work, taken in turn by whoever is free.
void take_ranges(ThreadPool* pool)
{
    for (;;) {
        int r = pool->next_range.fetch_add(1);
        if (r >= pool->ranges)
            return;
        int begin = (int)((long long)pool->count * r / pool->ranges);
        int end = (int)((long long)pool->count * (r + 1) / pool->ranges);
        if (end > begin)
            pool->work(pool->arg, begin, end);
    }
}

void* worker_main(void* data)
{
    ThreadPool* pool = static_cast<ThreadPool*>(data);
    // Created before any work is given: a worker that gets to run only
    // after the first piece was published still sees it as new.
    unsigned seen = 0;
    pthread_mutex_lock(&pool->lock);
    for (;;) {
        while (!pool->stopping && pool->generation == seen)
            pthread_cond_wait(&pool->work_ready, &pool->lock);
        if (pool->stopping)
            break;
        seen = pool->generation;
        pool->workers_busy++;
        pthread_mutex_unlock(&pool->lock);
        take_ranges(pool);
        pthread_mutex_lock(&pool->lock);
        if (--pool->workers_busy == 0)
            pthread_cond_signal(&pool->work_done);
    }
    pthread_mutex_unlock(&pool->lock);
    return nullptr;
}

}  // namespace

ThreadPool* create_thread_pool(int threads)
{
    if (threads < 1)
        threads = 1;
    ThreadPool* pool = new (std::nothrow) ThreadPool;
    if (!pool)
        return nullptr;
    pool->threads = 1;
    // Signals stay with the program's own threads: its handlers and waits
    // expect them there.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (int i = 1; i < threads; i++) {
        pthread_t t;
        if (pthread_create(&t, nullptr, worker_main, pool) != 0)
            break;
        pool->workers.push_back(t);
        pool->threads++;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return pool;
}

void free_thread_pool(ThreadPool* pool)
{
    if (!pool)
        return;
    pthread_mutex_lock(&pool->lock);
    pool->stopping = true;
    pthread_cond_broadcast(&pool->work_ready);
    pthread_mutex_unlock(&pool->lock);
    for (pthread_t t : pool->workers)
        pthread_join(t, nullptr);
    pthread_mutex_destroy(&pool->lock);
    pthread_cond_destroy(&pool->work_ready);
    pthread_cond_destroy(&pool->work_done);
    delete pool;
}

int thread_pool_threads(const ThreadPool* pool)
{
    return pool ? pool->threads : 1;
}

int usable_cpu_count()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    int n = CPU_COUNT(&set);
    return n > 0 ? n : 1;
}

ThreadPool* process_thread_pool()
{
    // One pool for the whole process: the cores are the process's, and
    // several runs (one per Wayland output) or a drawing thread beside the
    // preparation must share them rather than each start as many threads
    // as there are cores. Started once, kept until the process ends.
    static ThreadPool* pool = create_thread_pool(usable_cpu_count());
    return pool;
}

namespace {

// Hands the workers a piece of work; the caller holds in_use.
void publish(ThreadPool* pool, int count, int ranges, void (*work)(void* arg, int begin, int end), void* arg)
{
    pthread_mutex_lock(&pool->lock);
    pool->work = work;
    pool->arg = arg;
    pool->count = count;
    pool->ranges = ranges;
    pool->next_range = 0;
    pool->generation++;
    pthread_cond_broadcast(&pool->work_ready);
    pthread_mutex_unlock(&pool->lock);
}

// Takes what is left of the piece of work, waits for the workers and
// lets go of the pool.
void finish(ThreadPool* pool)
{
    take_ranges(pool);

    // Every range is taken; wait for the workers still inside one. A worker
    // that wakes only now finds none left and is not counted as busy after.
    pthread_mutex_lock(&pool->lock);
    while (pool->workers_busy > 0)
        pthread_cond_wait(&pool->work_done, &pool->lock);
    pool->work = nullptr;
    pthread_mutex_unlock(&pool->lock);
    pool->in_use.clear();
}

}  // namespace

void run_ranges(ThreadPool* pool, int count, void (*work)(void* arg, int begin, int end), void* arg)
{
    if (count <= 0)
        return;
    if (!pool || pool->workers.empty() || count == 1 || pool->in_use.test_and_set()) {
        work(arg, 0, count);
        return;
    }
    // A few ranges per thread, so that one slow thread (the machine is
    // shared) holds up the end less.
    int ranges = pool->threads * 4;
    if (ranges > count)
        ranges = count;
    publish(pool, count, ranges, work, arg);
    finish(pool);
}

bool start_side_work(ThreadPool* pool, void (*work)(void* arg, int begin, int end), void* arg)
{
    if (!pool || pool->workers.empty() || pool->in_use.test_and_set())
        return false;
    publish(pool, 1, 1, work, arg);
    return true;
}

void finish_side_work(ThreadPool* pool)
{
    finish(pool);
}
