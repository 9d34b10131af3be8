// Dropping to the idle class and coming back to exactly what was there.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include "platform/priority.h"

TEST(Priority, IdleAndBack)
{
    PriorityClass before = GetPriorityClass();
    ASSERT_TRUE(set_idle_priority_class());
    bool idle = sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, 0) == 19;
    EXPECT_TRUE(idle);
    EXPECT_TRUE(SetPriorityClass(before));
    PriorityClass after = GetPriorityClass();
    EXPECT_EQ(after.policy, before.policy);
    EXPECT_EQ(after.nice_value, before.nice_value);
}
