// The monotonic clock that paces the runs.
#pragma once

#include <cstdint>

// Monotonic time in nanoseconds.
int64_t monotonic_ns();
