// The process's presented-frame count, printed at its end for the benchmarks.
#include "run/frame_report.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "run/stage_times.h"

namespace {

struct FrameCount {
    long frames;
    double first;  // seconds, monotonic, at the first frame
    double last;
};

FrameCount frame_count;

double now_seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace

void start_frame_count()
{
    frame_count = FrameCount{0, 0.0, 0.0};
}

void count_presented_frame()
{
    double t = now_seconds();
    if (frame_count.frames == 0) {
        frame_count.first = t;
        mark_stage("first frame");
    }
    frame_count.last = t;
    frame_count.frames++;
}

void report_frames()
{
    if (!getenv("LUMIVORTEX_REPORT_FRAMES"))
        return;
    const double span = frame_count.last - frame_count.first;
    // Frames after the first over the time since it: the rate at which they came.
    const double rate = frame_count.frames > 1 && span > 0 ? (frame_count.frames - 1) / span : 0.0;
    fprintf(stderr, "lumivortex: %ld frames presented in %.3f s, %.2f frames/s\n", frame_count.frames, span, rate);
}
