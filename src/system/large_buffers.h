// Large buffers (captured pictures, prepared images, tables, frames) on huge
// pages where the kernel lets a process ask for them.
//
// The first write to each fresh page traps into the kernel; on virtual
// machines each trap is dear, and a 4K frame has over 8,000 pages of 4 KiB.
// On huge pages it has 17, which is most of the time to a first frame.
#pragma once

#include <cstddef>

// Memory for `bytes` bytes that free() releases, or null. From 2 MiB on it
// is aligned to, and advised onto, huge pages.
void* allocate_large(size_t bytes);

// Asks for huge pages under the whole huge pages inside [memory, memory +
// bytes) of a buffer another library allocated; only pages not yet touched
// take it. Harmless on memory of any kind, and a no-op where THP is off.
void advise_large(void* memory, size_t bytes);
