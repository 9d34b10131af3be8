/*
 * Reads the kernel's table of System V shared-memory segments afresh on each call. Ids collected
 * before a run let shm_segments_left_by tell that run's segments from older ones.
 */
#include "shm_segments.h"

#include <fstream>
#include <sstream>

std::vector<ShmSegment> shm_segments()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    std::vector<ShmSegment> segments;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        ShmSegment s;
        long key, size;
        std::string mode;
        // Takes only the first five columns. The permissions are read as text because they are
        // octal.
        if (!(fields >> key >> s.id >> mode >> size >> s.creator))
            continue;
        // For example "1600" becomes 01600, which has SHM_DEST_BIT set.
        s.mode = std::stol(mode, nullptr, 8);
        s.row = line;
        segments.push_back(s);
    }
    return segments;
}

std::set<long> shm_segment_ids()
{
    std::set<long> ids;
    for (const ShmSegment& s : shm_segments())
        ids.insert(s.id);
    return ids;
}

std::string shm_segments_left_by(const std::set<int>& pids, const std::set<long>& before)
{
    std::string rows;
    for (const ShmSegment& s : shm_segments())
        if (pids.count(s.creator) && !before.count(s.id) && !(s.mode & SHM_DEST_BIT))
            rows += s.row + "\n";
    return rows;
}
