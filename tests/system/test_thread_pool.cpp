// The thread pool: every index of a piece of work done once, on several
// threads when the pool has them, inline when the pool is busy; the
// process's pool sized by the CPUs the process may use.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "system/thread_pool.h"

namespace {

struct Tally {
    std::vector<std::atomic<int>> done;
    std::atomic<int> calls{0};
    explicit Tally(int count) : done((size_t)count) {}
};

void count_indices(void* arg, int begin, int end)
{
    Tally* tally = static_cast<Tally*>(arg);
    tally->calls++;
    for (int i = begin; i < end; i++)
        tally->done[(size_t)i]++;
}

TEST(ThreadPool, EveryIndexIsDoneOnceWhateverThePoolAndCount)
{
    struct Case {
        int threads, count;
    };
    const Case cases[] = {{1, 10}, {2, 1}, {2, 2}, {2, 7}, {3, 1000}, {8, 5}, {2, 2161}};
    for (const Case& c : cases) {
        ThreadPool* pool = create_thread_pool(c.threads);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(thread_pool_threads(pool), c.threads);
        // Twice: the second piece of work finds the workers asleep again.
        for (int round = 0; round < 2; round++) {
            Tally tally(c.count);
            run_ranges(pool, c.count, count_indices, &tally);
            for (int i = 0; i < c.count; i++)
                ASSERT_EQ(tally.done[(size_t)i].load(), 1)
                    << c.threads << " threads, " << c.count << " indices, index " << i << ", round " << round;
        }
        free_thread_pool(pool);
    }
}

struct Meeting {
    std::mutex lock;
    std::set<std::thread::id> threads;
};

// Each range waits (a bounded while) until a second thread has come in.
void meet(void* arg, int, int)
{
    Meeting* m = static_cast<Meeting*>(arg);
    {
        std::lock_guard<std::mutex> hold(m->lock);
        m->threads.insert(std::this_thread::get_id());
    }
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        {
            std::lock_guard<std::mutex> hold(m->lock);
            if (m->threads.size() >= 2)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ThreadPool, TheWorkIsSharedWithTheWorkers)
{
    ThreadPool* pool = create_thread_pool(2);
    Meeting m;
    run_ranges(pool, 8, meet, &m);
    EXPECT_EQ(m.threads.size(), 2u);
    free_thread_pool(pool);
}

struct Nested {
    ThreadPool* pool;
    Tally* inner;
    std::atomic<int> outer_calls{0};
};

void run_nested(void* arg, int, int)
{
    Nested* n = static_cast<Nested*>(arg);
    if (n->outer_calls++ == 0)
        run_ranges(n->pool, 50, count_indices, n->inner);
}

TEST(ThreadPool, WorkGivenFromInsideAPieceOfWorkRunsOnItsOwnThread)
{
    ThreadPool* pool = create_thread_pool(2);
    Tally inner(50);
    Nested n{pool, &inner};
    run_ranges(pool, 4, run_nested, &n);
    // The pool was busy: the whole inner range went in one call.
    EXPECT_EQ(inner.calls.load(), 1);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(inner.done[(size_t)i].load(), 1);
    free_thread_pool(pool);
}

struct SideWork {
    ThreadPool* pool;
    Meeting* meeting;
    Tally* tally;
};

void spread_ranges(void* arg, int, int)
{
    SideWork* side = static_cast<SideWork*>(arg);
    run_ranges(side->pool, 8, meet, side->meeting);
    run_ranges(side->pool, 300, count_indices, side->tally);
}

void do_nothing(void*, int, int) {}

// What the side work spreads is taken by the thread that waits for it too,
// and what the thread that started it spreads by the worker once the side
// work is done; every index still once, and the pool free again after.
TEST(ThreadPool, RangesSpreadBesideSideWorkAreTakenByTheIdleThread)
{
    ThreadPool* pool = create_thread_pool(2);
    for (bool from_side_work : {true, false})
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(from_side_work ? "spread by the side work" : "spread by the thread that started it");
            Meeting m;
            Tally tally(300);
            SideWork spread{pool, &m, &tally};
            ASSERT_TRUE(start_side_work(pool, from_side_work ? spread_ranges : do_nothing, &spread));
            if (!from_side_work)
                spread_ranges(&spread, 0, 1);
            finish_side_work(pool);
            EXPECT_EQ(m.threads.size(), 2u);
            for (int i = 0; i < 300; i++)
                ASSERT_EQ(tally.done[(size_t)i].load(), 1) << "index " << i;
            Tally again(20);
            run_ranges(pool, 20, count_indices, &again);
            for (int i = 0; i < 20; i++)
                EXPECT_EQ(again.done[(size_t)i].load(), 1);
        }
    free_thread_pool(pool);
}

TEST(ThreadPool, TheProcessPoolHasOneThreadPerUsableCpu)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // In a child confined to one CPU, before its pool exists.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            _exit(2);
        _exit(thread_pool_threads(process_thread_pool()) == 1 && usable_cpu_count() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(thread_pool_threads(process_thread_pool()), CPU_COUNT(&all));
}

}  // namespace
