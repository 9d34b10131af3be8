// Large buffers: any size is usable memory that free() takes back, the large
// ones aligned to huge pages; advice over any range is harmless.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/large_buffers.h"

namespace {

TEST(LargeBuffers, EverySizeIsWritableAndFreed)
{
    const size_t two_mib = size_t{2} << 20;
    for (size_t bytes : {size_t{0}, size_t{1}, size_t{4096}, two_mib - 1, two_mib, two_mib + 1, size_t{33177600}}) {
        SCOPED_TRACE(bytes);
        unsigned char* memory = static_cast<unsigned char*>(allocate_large(bytes));
        ASSERT_NE(memory, nullptr);
        if (bytes >= two_mib) {
            EXPECT_EQ((uintptr_t)memory % two_mib, 0u);
        }
        if (bytes > 0) {
            memset(memory, 0xa5, bytes);
            EXPECT_EQ(memory[bytes - 1], 0xa5);
        }
        free(memory);
    }
}

TEST(LargeBuffers, ImpossibleSizesGiveNothing)
{
    EXPECT_EQ(allocate_large(SIZE_MAX), nullptr);
    EXPECT_EQ(allocate_large(SIZE_MAX - 4096), nullptr);
}

TEST(LargeBuffers, AdviceKeepsWhatTheMemoryHolds)
{
    const size_t bytes = size_t{5} << 20;
    unsigned char* memory = static_cast<unsigned char*>(malloc(bytes));
    ASSERT_NE(memory, nullptr);
    memset(memory, 7, bytes / 2);  // touched before the advice, and after
    advise_large(memory, bytes);
    advise_large(memory + 1, 100);  // less than a huge page: nothing to advise
    advise_large(nullptr, bytes);
    memset(memory + bytes / 2, 9, bytes - bytes / 2);
    EXPECT_EQ(memory[0], 7);
    EXPECT_EQ(memory[bytes / 2 - 1], 7);
    EXPECT_EQ(memory[bytes - 1], 9);
    free(memory);
}

}  // namespace
