// The monitors of the X screen, as rectangles of the root window: RandR
// 1.5's monitors or Xinerama's heads, clipped and sorted out.
#pragma once

#include <vector>

struct ScreenArea {
    int x, y, width, height;
};

inline bool operator==(const ScreenArea& a, const ScreenArea& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The monitors to use on a screen of screen_width x screen_height, from what
// RandR and Xinerama (empty when inactive) report: each list clipped to the
// screen, without empty areas, duplicates and areas that lie within another
// (a mirror of a smaller mode). Xinerama's when it has more left than RandR:
// across several X screens RandR speaks for the first one only. The whole
// screen when neither names any.
std::vector<ScreenArea> choose_monitors(const std::vector<ScreenArea>& randr, const std::vector<ScreenArea>& xinerama,
                                        int screen_width, int screen_height);

// The default screen's monitors, asked of the server; the whole screen when
// it names none, nothing without a display.
std::vector<ScreenArea> x_screen_monitors();
