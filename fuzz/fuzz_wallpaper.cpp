// The parsers of the desktops' wallpaper settings over arbitrary file text:
// each gives a name or nothing, whatever the bytes.
#include <cstdint>
#include <string>

#include "desktop/wallpaper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    size_t total = wallpaper_from_xfce_desktop(text).size() + wallpaper_from_plasma_appletsrc(text).size() +
                   wallpaper_from_pcmanfm_qt(text).size() + wallpaper_from_nitrogen(text).size() +
                   wallpaper_from_fehbg(text).size() + path_from_wallpaper_uri(text).size();
    // Every name is a piece of the text, give or take its escapes.
    if (total > 6 * size + 6)
        __builtin_trap();
    return 0;
}
