// The frame-rate list of the settings dialog.
#include "dialog/frame_rate_list.h"

#include "settings/settings.h"

namespace {

std::string entry_text(int32_t rate)
{
    if (rate == 0)
        return "The display's rate";
    return std::to_string(rate) + " frames a second";
}

}  // namespace

FrameRateList frame_rate_list(int32_t FrameRate)
{
    FrameRateList list{{}, {}, -1};
    for (int32_t rate : FRAME_RATE_CHOICES) {
        if (rate == FrameRate)
            list.selected = (int)list.values.size();
        list.texts.push_back(entry_text(rate));
        list.values.push_back(rate);
    }
    if (list.selected < 0) {
        // What the file holds may mean the display's rate (a negative, or
        // past the fastest display); the entry says what it does.
        int32_t limit = frame_rate_limit(FrameRate);
        list.selected = (int)list.values.size();
        list.texts.push_back(limit == 0 ? entry_text(0) + " (" + std::to_string(FrameRate) + " in the file)"
                                        : entry_text(limit));
        list.values.push_back(FrameRate);
    }
    return list;
}
