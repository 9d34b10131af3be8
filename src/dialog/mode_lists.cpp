// The two drop-down lists of a custom screen mode.
#include "dialog/mode_lists.h"

#include <cstdio>

#include "display/depths.h"

const char NO_MODES_TITLE[] = "Gah!";
const char NO_MODES_TEXT[] =
    "There are no available graphics modes to chose from!\n"
    "Try and make sure no colour-depths are disabled in the INI file. If that does not help, "
    "you'll just have to come to terms with the fact that Lumivortex is a graphical imposibility "
    "on this machine.";

// A null list counts as empty, so the loops bounded by this never touch the pointer.
static int mode_count(const GFX_MODE_LIST* modes) { return modes ? modes->num_modes : 0; }

static bool depth_excluded(const Settings& s, int depth)
{
    return (depth == 24 && s.Disable24BPP) || (depth == 8 && s.Disable8BPP);
}

// Searches by data, which is a mode index in the resolutions but a depth in the depths.
static int find_entry(const std::vector<ModeEntry>& list, int data)
{
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].data == data)
            return (int)i;
    return -1;
}

// The resolution entry whose mode has that size, or -1.
static int find_resolution_entry(const ModeLists& lists, const GFX_MODE_LIST* modes, int width, int height)
{
    for (size_t i = 0; i < lists.resolutions.size(); i++) {
        // The entry's data indexes the driver's list, so the entries must have been filled from
        // this same list.
        const GFX_MODE& m = modes->mode[lists.resolutions[i].data];
        if (m.width == width && m.height == height)
            return (int)i;
    }
    return -1;
}

// Also drops the selection, because old entry numbers mean nothing in the new list; callers select
// again afterwards.
int fill_resolution_list(ModeLists* lists, const GFX_MODE_LIST* modes, int depth)
{
    lists->resolutions.clear();
    lists->resolution = -1;
    for (int i = 0; i < mode_count(modes); i++) {
        const GFX_MODE& m = modes->mode[i];
        if (m.bpp != depth)
            continue;
        // Two ints of up to 11 characters, the separator's 3 and the terminator need 26 bytes at
        // most.
        char text[32];
        snprintf(text, sizeof text, "%d * %d", m.width, m.height);
        lists->resolutions.push_back({text, i});
    }
    return (int)lists->resolutions.size();
}

bool select_mode_in_lists(ModeLists* lists, const GFX_MODE_LIST* modes, const Settings& s, int width, int height,
                          int depth)
{
    for (int i = 0; i < mode_count(modes); i++) {
        const GFX_MODE& m = modes->mode[i];
        if (depth_excluded(s, m.bpp) || m.width != width || m.height != height || m.bpp != depth)
            continue;
        // The resolutions hold one depth at a time, so a mode is found only if the list was last
        // filled for its depth.
        int resolution = find_entry(lists->resolutions, i);
        if (resolution < 0)
            continue;
        // Set before the depth is looked up: a false result can still leave a resolution selected,
        // which is why fill_mode_lists tests the selection itself.
        lists->resolution = resolution;
        int entry = find_entry(lists->depths, depth);
        if (entry >= 0) {
            lists->depth = entry;
            return true;
        }
    }
    return false;
}

void find_largest_mode(int* width, int* height, int depth, const GFX_MODE_LIST* modes)
{
    // Areas are compared as long long so that the product cannot overflow an int, and the strict
    // comparison keeps the first of equal areas.
    long long best = 0;
    for (int i = 0; i < mode_count(modes); i++) {
        const GFX_MODE& m = modes->mode[i];
        long long area = (long long)m.width * m.height;
        if (area > best && m.bpp == depth) {
            *width = m.width;
            *height = m.height;
            best = area;
        }
    }
}

// How the initial search ended: only its last step gives up with a word to the user.
enum InitialChoice { KeptStoredMode, ChoseMode, StoppedAtFirstMode, NoModeAtAll };

// Tries ever looser matches: the stored mode, 640 x 480 at the stored depth, the first mode of
// that depth, the stored size at 32 bits, then each mode in turn. The caller must have filled the
// resolutions for the stored depth, since the first three steps search them as they are.
static InitialChoice choose_initial_mode(ModeLists* lists, const GFX_MODE_LIST* modes, const Settings& s)
{
    if (select_mode_in_lists(lists, modes, s, s.ImageCustomWidth, s.ImageCustomHeight, s.ImageCustomBPP))
        return KeptStoredMode;
    if (select_mode_in_lists(lists, modes, s, 640, 480, s.ImageCustomBPP))
        return ChoseMode;
    // The first usable mode of the stored depth ends the search whether or not it can be selected,
    // so the steps below run only when that depth has none.
    for (int i = 0; i < mode_count(modes); i++) {
        const GFX_MODE& m = modes->mode[i];
        if (m.bpp == s.ImageCustomBPP && !depth_excluded(s, m.bpp))
            return select_mode_in_lists(lists, modes, s, m.width, m.height, s.ImageCustomBPP) ? ChoseMode
                                                                                              : StoppedAtFirstMode;
    }
    fill_resolution_list(lists, modes, 32);
    if (select_mode_in_lists(lists, modes, s, s.ImageCustomWidth, s.ImageCustomHeight, 32))
        return ChoseMode;
    for (int i = 0; i < mode_count(modes); i++) {
        const GFX_MODE& m = modes->mode[i];
        if (depth_excluded(s, m.bpp))
            continue;
        // Refilled for each candidate, since selecting works only within the depth now listed.
        fill_resolution_list(lists, modes, m.bpp);
        if (select_mode_in_lists(lists, modes, s, m.width, m.height, m.bpp))
            return ChoseMode;
    }
    return NoModeAtAll;
}

bool fill_mode_lists(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s)
{
    *lists = ModeLists{};
    if (fill_resolution_list(lists, modes, s->ImageCustomBPP) == 0) {
        // The stored depth has no modes, so depths are tried in depth_by_index's order until one
        // fills the list; -1 ends them.
        for (int k = 0;; k++) {
            s->ImageCustomBPP = depth_by_index(k);
            if (s->ImageCustomBPP == -1)
                break;
            if (depth_excluded(*s, s->ImageCustomBPP))
                continue;
            if (fill_resolution_list(lists, modes, s->ImageCustomBPP) > 0)
                break;
        }
    }
    for (int i = 0; i < mode_count(modes); i++) {
        int depth = modes->mode[i].bpp;
        // Many modes share a depth, and each depth is listed once: modes of 16, 16 and 32 bits
        // give the entries 16 and 32.
        if (find_entry(lists->depths, depth) >= 0 || !is_depth_allowed(s, depth))
            continue;
        lists->depths.push_back({std::to_string(depth), depth});
    }

    InitialChoice choice = choose_initial_mode(lists, modes, *s);
    // The settings follow the selection only when it differs from what was stored, and only when
    // an entry exists to read from.
    if (choice != KeptStoredMode && lists->resolution >= 0) {
        const GFX_MODE& m = modes->mode[lists->resolutions[lists->resolution].data];
        s->ImageCustomWidth = m.width;
        s->ImageCustomHeight = m.height;
        s->ImageCustomBPP = m.bpp;
    }
    return choice != NoModeAtAll;
}

void resolution_selected(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s, int entry)
{
    // Rejects -1, the value for no selection, as well as entries past the end.
    if (entry < 0 || entry >= (int)lists->resolutions.size())
        return;
    lists->resolution = entry;
    const GFX_MODE& m = modes->mode[lists->resolutions[entry].data];
    s->ImageCustomWidth = m.width;
    s->ImageCustomHeight = m.height;
}

void depth_selected(ModeLists* lists, const GFX_MODE_LIST* modes, Settings* s, int entry)
{
    if (entry < 0 || entry >= (int)lists->depths.size())
        return;
    lists->depth = entry;
    int depth = lists->depths[entry].data;
    // The list is refilled first, because the search for the current size must run on the new
    // depth's modes.
    fill_resolution_list(lists, modes, depth);
    int found = find_resolution_entry(*lists, modes, s->ImageCustomWidth, s->ImageCustomHeight);
    if (found < 0) {
        // The current size is kept if the new depth has it, else the largest is taken: from 800 x
        // 600, a depth with 640 x 480 and 1024 x 768 gives 1024 x 768 (786432 pixels against
        // 307200).
        find_largest_mode(&s->ImageCustomWidth, &s->ImageCustomHeight, depth, modes);
        found = find_resolution_entry(*lists, modes, s->ImageCustomWidth, s->ImageCustomHeight);
    }
    lists->resolution = found;
    s->ImageCustomBPP = depth;
}
