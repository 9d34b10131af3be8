// Large buffers on transparent huge pages (madvise mode is the common
// default, so nothing gets them unless it asks).
#include "system/large_buffers.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The huge page of x86-64 and arm64 with 4 KiB pages; where the kernel's
// differs, the advice only covers fewer pages.
constexpr size_t HUGE_PAGE = size_t{2} << 20;

}  // namespace

void* allocate_large(size_t bytes)
{
    if (bytes < HUGE_PAGE)
        return malloc(bytes > 0 ? bytes : 1);
    if (bytes > SIZE_MAX - HUGE_PAGE)
        return nullptr;
    const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* memory = aligned_alloc(HUGE_PAGE, rounded);
    if (memory)
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void advise_large(void* memory, size_t bytes)
{
    const uintptr_t begin = ((uintptr_t)memory + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    const uintptr_t end = ((uintptr_t)memory + bytes) / HUGE_PAGE * HUGE_PAGE;
    if (memory && end > begin)
        madvise((void*)begin, end - begin, MADV_HUGEPAGE);
}
