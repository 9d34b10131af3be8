// Count of presented frames, printed on stderr at the end of a run when asked.
#pragma once

// Frames are counted from the first one; the report is printed by
// report_frames only when LUMIVORTEX_REPORT_FRAMES is set (by bench/whole_run).
void start_frame_count();
void count_presented_frame();
void report_frames();
