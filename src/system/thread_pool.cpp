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

    // The side work, the thread that started it, and the thread it runs on
    // once it has started.
    void (*side_work)(void*, int, int) = nullptr;
    void* side_arg = nullptr;
    bool side_active = false, side_started = false;
    pthread_t side_owner{}, side_thread{};
    // Ranges handed out while the side work runs, by it or by the thread
    // that started it, for whichever other thread is idle to take beside
    // them: a worker, or the thread waiting in finish_side_work. One piece
    // at a time; a new generation is a new piece.
    void (*helped_work)(void*, int, int) = nullptr;
    void* helped_arg = nullptr;
    int helped_count = 0, helped_ranges = 0;
    std::atomic<int> helped_next{0};
    bool helped_open = false;
    unsigned helped_generation = 0;
    int helpers = 0;
    pthread_cond_t helpers_done = PTHREAD_COND_INITIALIZER;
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

// The ranges of the piece on offer.
void take_helped_ranges(ThreadPool* pool)
{
    for (;;) {
        int r = pool->helped_next.fetch_add(1);
        if (r >= pool->helped_ranges)
            return;
        int begin = (int)((long long)pool->helped_count * r / pool->helped_ranges);
        int end = (int)((long long)pool->helped_count * (r + 1) / pool->helped_ranges);
        if (end > begin)
            pool->helped_work(pool->helped_arg, begin, end);
    }
}

// While side work runs, its own thread and the one that started it offer
// their ranges to an idle thread; false (nothing done) on any other thread,
// or when another piece is on offer already.
bool run_helped(ThreadPool* pool, int count, void (*work)(void* arg, int begin, int end), void* arg)
{
    pthread_mutex_lock(&pool->lock);
    const pthread_t self = pthread_self();
    if (!pool->side_active || pool->helped_open ||
        !(pthread_equal(pool->side_owner, self) || (pool->side_started && pthread_equal(pool->side_thread, self)))) {
        pthread_mutex_unlock(&pool->lock);
        return false;
    }
    pool->helped_work = work;
    pool->helped_arg = arg;
    pool->helped_count = count;
    pool->helped_ranges = count < pool->threads * 4 ? count : pool->threads * 4;
    pool->helped_next = 0;
    pool->helped_open = true;
    pool->helped_generation++;
    pthread_cond_broadcast(&pool->work_ready);
    pthread_cond_broadcast(&pool->work_done);
    pthread_mutex_unlock(&pool->lock);

    take_helped_ranges(pool);

    pthread_mutex_lock(&pool->lock);
    pool->helped_open = false;
    while (pool->helpers > 0)
        pthread_cond_wait(&pool->helpers_done, &pool->lock);
    pool->helped_work = nullptr;
    pthread_mutex_unlock(&pool->lock);
    return true;
}

// Takes the piece on offer, counted as a helper until done; called and
// returns with the lock held.
void help(ThreadPool* pool, unsigned* seen)
{
    *seen = pool->helped_generation;
    pool->helpers++;
    pthread_mutex_unlock(&pool->lock);
    take_helped_ranges(pool);
    pthread_mutex_lock(&pool->lock);
    if (--pool->helpers == 0)
        pthread_cond_broadcast(&pool->helpers_done);
}

bool offered(const ThreadPool* pool, unsigned seen)
{
    return pool->helped_open && pool->helped_generation != seen;
}

void side_trampoline(void* arg, int begin, int end)
{
    ThreadPool* pool = static_cast<ThreadPool*>(arg);
    pthread_mutex_lock(&pool->lock);
    pool->side_thread = pthread_self();
    pool->side_started = true;
    pthread_mutex_unlock(&pool->lock);
    pool->side_work(pool->side_arg, begin, end);
}

void* worker_main(void* data)
{
    ThreadPool* pool = static_cast<ThreadPool*>(data);
    // Created before any work is given: a worker that gets to run only
    // after the first piece was published still sees it as new.
    unsigned seen = 0, helped_seen = 0;
    pthread_mutex_lock(&pool->lock);
    for (;;) {
        while (!pool->stopping && pool->generation == seen && !offered(pool, helped_seen))
            pthread_cond_wait(&pool->work_ready, &pool->lock);
        if (pool->stopping)
            break;
        if (pool->generation == seen) {
            help(pool, &helped_seen);
            continue;
        }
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
    pthread_cond_destroy(&pool->helpers_done);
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
    if (!pool || pool->workers.empty() || count == 1) {
        work(arg, 0, count);
        return;
    }
    if (pool->in_use.test_and_set()) {
        if (!run_helped(pool, count, work, arg))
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
    pthread_mutex_lock(&pool->lock);
    pool->side_work = work;
    pool->side_arg = arg;
    pool->side_owner = pthread_self();
    pool->side_active = true;
    pthread_mutex_unlock(&pool->lock);
    publish(pool, 1, 1, side_trampoline, pool);
    return true;
}

void finish_side_work(ThreadPool* pool)
{
    // Left to the worker even when it has not woken yet: on this thread it
    // would have no one to share its ranges with. Until the worker is done,
    // the ranges it hands out are taken here too.
    pthread_mutex_lock(&pool->lock);
    unsigned seen = 0;
    while (pool->next_range.load() < 1 || pool->workers_busy > 0) {
        if (offered(pool, seen))
            help(pool, &seen);
        else
            pthread_cond_wait(&pool->work_done, &pool->lock);
    }
    pool->work = nullptr;
    pool->side_active = pool->side_started = false;
    pool->side_work = nullptr;
    pthread_mutex_unlock(&pool->lock);
    pool->in_use.clear();
}
