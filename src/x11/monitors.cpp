// The X screen's monitors: RandR 1.5's list and Xinerama's heads, read from
// the server and reduced to the areas a cover draws on.
#include "x11/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>

#include "x11/x_connection.h"

namespace {

// Asks the server for its monitor rectangles in two ways, reduces each list and picks one of them.
// x_screen_monitors runs both queries inside one error trap; choose_monitors, which sends nothing
// to the server, then clips and prunes each list through cleaned and compares what is left. A
// query whose extension is absent or inactive gives an empty list, which simply loses that
// comparison. Right and bottom edges are x + width and y + height, so areas that only touch do not
// overlap.
bool within(const ScreenArea& inner, const ScreenArea& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::vector<ScreenArea> cleaned(const std::vector<ScreenArea>& areas, int screen_width, int screen_height)
{
    std::vector<ScreenArea> clipped;
    for (const ScreenArea& a : areas) {
        // Clips by edges, not by sizes: on a screen 1920 wide, an area at x 1800 with width 400
        // becomes 1800 to 1920, width 120. One that starts at 1920 ends with x0 == x1 and is
        // dropped.
        int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
        int x1 = std::min(a.x + a.width, screen_width), y1 = std::min(a.y + a.height, screen_height);
        if (x0 < x1 && y0 < y1)
            clipped.push_back(ScreenArea{x0, y0, x1 - x0, y1 - y0});
    }
    std::vector<ScreenArea> kept;
    // Each area is tested against the whole clipped list, so the larger one may come before or
    // after it. Without the j < i tie-break, two equal areas would cover each other and both
    // vanish.
    for (size_t i = 0; i < clipped.size(); i++) {
        bool covered = false;
        // Of two equal areas the first stays.
        for (size_t j = 0; j < clipped.size() && !covered; j++)
            covered = j != i && within(clipped[i], clipped[j]) && (j < i || !(clipped[i] == clipped[j]));
        if (!covered)
            kept.push_back(clipped[i]);
    }
    return kept;
}

std::vector<ScreenArea> randr_monitors(Display* display)
{
    std::vector<ScreenArea> areas;
    int event_base, error_base, major = 0, minor = 0;
    // The monitor request came with RandR 1.5: 1.4 is turned away here, while any 2.x would pass.
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return areas;
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; monitors && i < count; i++)
        areas.push_back(ScreenArea{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
    if (monitors)
        XRRFreeMonitors(monitors);
    return areas;
}

std::vector<ScreenArea> xinerama_heads(Display* display)
{
    std::vector<ScreenArea> areas;
    int event_base, error_base;
    if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display))
        return areas;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    for (int i = 0; heads && i < count; i++)
        areas.push_back(ScreenArea{heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
    if (heads)
        XFree(heads);
    return areas;
}

}  // namespace

std::vector<ScreenArea> choose_monitors(const std::vector<ScreenArea>& randr, const std::vector<ScreenArea>& xinerama,
                                        int screen_width, int screen_height)
{
    std::vector<ScreenArea> from_randr = cleaned(randr, screen_width, screen_height);
    std::vector<ScreenArea> from_xinerama = cleaned(xinerama, screen_width, screen_height);
    // Counts are compared after cleaning, so mirrored heads do not add to a list's weight. On a
    // tie RandR's list stays.
    std::vector<ScreenArea> chosen = from_xinerama.size() > from_randr.size() ? from_xinerama : from_randr;
    if (chosen.empty() && screen_width > 0 && screen_height > 0)
        chosen.push_back(ScreenArea{0, 0, screen_width, screen_height});
    return chosen;
}

std::vector<ScreenArea> x_screen_monitors()
{
    Display* display = x_display();
    if (!display)
        return {};
    x_trap_errors_begin(display);
    std::vector<ScreenArea> randr = randr_monitors(display);
    std::vector<ScreenArea> xinerama = xinerama_heads(display);
    x_trap_errors_end(display);
    int screen = DefaultScreen(display);
    return choose_monitors(randr, xinerama, DisplayWidth(display, screen), DisplayHeight(display, screen));
}
