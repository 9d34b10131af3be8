// CLOCK_MONOTONIC, which no change of the wall clock moves.
#include "system/monotonic_clock.h"

#include <time.h>

int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000LL + t.tv_nsec;
}
