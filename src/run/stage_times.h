// Stage figures of a start: with LUMIVORTEX_STAGE_TIMES set, each stage's
// milliseconds go to standard error, for the first-frame benchmark.
#pragma once

// Notes that the stage `name` has just ended: prints its length since the
// previous mark (or since mark_process_start) and the time since that start.
// Costs one getenv at the first call and nothing more when unset.
void mark_stage(const char* name);
// The reference the stages are counted from (the program's entry).
void mark_process_start();
