// The dialog's list of frame rates: the choices offered, and a value of the
// INI file that is none of them, kept as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameRateList {
    std::vector<std::string> texts;
    std::vector<int32_t> values;  // the FrameRate of each entry
    int selected;
};

// The offered rates, the display's first; a FrameRate that is none of them
// gets an entry of its own, so that OK keeps it.
FrameRateList frame_rate_list(int32_t FrameRate);
