// The machine's System V shared-memory segments, as /proc/sysvipc/shm lists
// them: what the runs under test may have left behind.
#pragma once

#include <set>
#include <string>
#include <vector>

struct ShmSegment {
    long id = 0;
    long mode = 0;  // permissions and state bits, SHM_DEST among them
    int creator = 0;
    std::string row;  // the whole line, for messages
};

const long SHM_DEST_BIT = 01000;

std::vector<ShmSegment> shm_segments();
std::set<long> shm_segment_ids();

// The rows of the segments that one of `pids` created, that did not exist
// before (`before`: their ids) and that are not marked for removal. The
// table is the whole machine's: a process of other work may have had one of
// these pids earlier and left a segment of its own. A marked segment goes by
// itself once the server has let go of it.
std::string shm_segments_left_by(const std::set<int>& pids, const std::set<long>& before);
