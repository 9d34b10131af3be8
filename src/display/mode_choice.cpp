/*
 * Works out which mode to ask for and, once that has been refused, which entry of the driver's
 * list to try instead. The source depth is first adjusted to the settings, wanted_mode then picks
 * the source's mode or the custom one, and search_mode_list relaxes its demands step by step.
 */
#include "display/mode_choice.h"

#include "display/depths.h"
#include "settings/settings.h"

int adjusted_source_depth(const Settings* settings, int depth)
{
    const Settings& s = *settings;
    // This test comes first so that its result passes through the next one: with Disable8BPP and
    // Disable24BPP both set, a depth of 8 becomes 24 and then 32.
    if (s.Disable8BPP && depth == 8)
        depth = 24;
    if ((s.SetSourceBPPTo32If24 || s.Disable24BPP) && depth == 24)
        depth = 32;
    return depth;
}

ScreenMode wanted_mode(const Settings* settings, int source_width, int source_height, int source_depth)
{
    const Settings& s = *settings;
    if (s.ImageResSource != CustomResolution && source_width && source_height && source_depth)
        return {source_width, source_height, source_depth};
    return {s.ImageCustomWidth, s.ImageCustomHeight, s.ImageCustomBPP};
}

namespace {

int mode_count(const GFX_MODE_LIST* list)
{
    // num_modes counts the terminating entry on some drivers; the zero width
    // is what really ends the list.
    int n = 0;
    while (n < list->num_modes && list->mode[n].width != 0)
        n++;
    return n;
}

// The largest width x height of the given depth; the first one wins a tie.
const GFX_MODE* largest_of_depth(const GFX_MODE_LIST* list, int depth)
{
    const GFX_MODE* best = nullptr;
    long best_area = -1;
    for (int i = 0, n = mode_count(list); i < n; i++) {
        const GFX_MODE& m = list->mode[i];
        long area = (long)m.width * m.height;
        if (m.bpp == depth && area > best_area) {
            best = &m;
            best_area = area;
        }
    }
    return best;
}

}  // namespace

ScreenMode search_mode_list(const Settings* s, const GFX_MODE_LIST* list, ScreenMode wanted)
{
    ScreenMode m = wanted;
    if (!list) {
        m.width = m.height = 0;
        return m;
    }
    for (int i = 0, n = mode_count(list); i < n; i++) {
        const GFX_MODE& g = list->mode[i];
        // For a wanted 800 x 600 x 16, an entry of 640 x 480 x 32 is passed over and 1024 x 768 x
        // 16 is taken.
        if (g.width >= wanted.width && g.height >= wanted.height && g.bpp >= wanted.depth)
            return {g.width, g.height, g.bpp};
    }
    m.width = m.height = 0;
    // No entry covers the wanted mode, so a smaller screen is accepted before the depth is given
    // up.
    if (const GFX_MODE* g = largest_of_depth(list, wanted.depth)) {
        m.width = g->width;
        m.height = g->height;
    }
    if (m.width == 0) {
        // The order of depth_table decides here: a later depth is not looked at even if it has
        // larger modes.
        for (int k = 0; k < DEPTH_COUNT; k++) {
            int d = depth_table[k];
            if (!is_depth_allowed(s, d))
                continue;
            if (const GFX_MODE* g = largest_of_depth(list, d)) {
                return {g->width, g->height, d};
            }
        }
        m.width = m.height = 0;
    }
    return m;
}
