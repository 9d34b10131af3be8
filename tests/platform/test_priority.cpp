// Dropping to the idle class and coming back to exactly what was there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>
#include <sys/resource.h>

#include "platform/priority.h"

// Both tests make the same round trip: record the scheduling class, drop to idle, then restore the
// recorded value. The first reads the result back in the calling thread. The second lets a thread
// that was started beforehand report its own policy, with atomics putting the steps of the two
// threads in order.
TEST(Priority, IdleAndBack)
{
    PriorityClass before = GetPriorityClass();
    ASSERT_TRUE(set_idle_priority_class());
    // Either outcome counts as idle: the SCHED_IDLE policy, or nice 19, the weakest nice value.
    bool idle = sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, 0) == 19;
    EXPECT_TRUE(idle);
    EXPECT_TRUE(SetPriorityClass(before));
    PriorityClass after = GetPriorityClass();
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.nice_value, before.nice_value);
}

TEST(Priority, CoversThreadsThatAlreadyRun)
{
    // No policy is -2, and a failing sched_getscheduler returns -1, so the wait for a change ends
    // either way.
    std::atomic<int> seen_policy{-2};
    std::atomic<bool> check{false}, done{false};
    std::thread other([&] {
        while (!check)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen_policy = sched_getscheduler(0);
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    PriorityClass before = GetPriorityClass();
    ASSERT_TRUE(set_idle_priority_class());
    check = true;
    while (seen_policy == -2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(seen_policy, SCHED_IDLE);
    EXPECT_TRUE(SetPriorityClass(before));
    done = true;
    other.join();
}
