// The start's stage figures on standard error, when asked for by the environment.
#include "run/stage_times.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "system/monotonic_clock.h"

namespace {

struct StageClock {
    int enabled;  // -1 not asked yet
    int64_t start_ns, last_ns;
};

// One start per process: the figures are the process's, whichever runs it
// holds; one record keeps them.
StageClock stage_clock = {-1, 0, 0};

bool stage_times_on()
{
    if (stage_clock.enabled < 0) {
        const char* v = getenv("LUMIVORTEX_STAGE_TIMES");
        stage_clock.enabled = v && *v && *v != '0';
    }
    return stage_clock.enabled;
}

}  // namespace

void mark_process_start()
{
    if (!stage_times_on())
        return;
    stage_clock.start_ns = stage_clock.last_ns = monotonic_ns();
}

void mark_stage(const char* name)
{
    if (!stage_times_on())
        return;
    int64_t now = monotonic_ns();
    if (stage_clock.start_ns == 0)
        stage_clock.start_ns = stage_clock.last_ns = now;
    fprintf(stderr, "lumivortex: stage %-24s %8.2f ms (%8.2f ms from the start)\n", name,
            (double)(now - stage_clock.last_ns) / 1e6, (double)(now - stage_clock.start_ns) / 1e6);
    stage_clock.last_ns = now;
}
