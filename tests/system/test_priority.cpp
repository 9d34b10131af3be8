// Dropping to the idle priority and coming back to exactly what was there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>
#include <sys/resource.h>

#include "system/priority.h"

TEST(Priority, IdleAndBack)
{
    SchedulingPriority before = read_scheduling_priority();
    ASSERT_TRUE(lower_to_idle_priority());
    // Either outcome counts as idle: the SCHED_IDLE policy, or 19, the weakest nice value.
    bool idle = sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, 0) == 19;
    EXPECT_TRUE(idle);
    EXPECT_TRUE(restore_scheduling_priority(before));
    SchedulingPriority after = read_scheduling_priority();
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.nice_value, before.nice_value);
}

TEST(Priority, CoversThreadsThatAlreadyRun)
{
    // -2 stands for "not looked yet": sched_getscheduler gives -1 on failure and no negative
    // policy.
    std::atomic<int> seen_policy{-2};
    std::atomic<bool> check{false}, done{false};
    // Started before the priority drops, so it cannot simply inherit the idle policy, and it asks
    // about itself because 0 means the calling thread on Linux.
    std::thread other([&] {
        while (!check)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen_policy = sched_getscheduler(0);
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    SchedulingPriority before = read_scheduling_priority();
    ASSERT_TRUE(lower_to_idle_priority());
    check = true;
    while (seen_policy == -2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(seen_policy, SCHED_IDLE);
    EXPECT_TRUE(restore_scheduling_priority(before));
    // Set only after the restore, so the other thread is still alive while the old priority comes
    // back.
    done = true;
    other.join();
}
