/*
 * Finds a picture to stand for the desktop when the host's window already hides it, and words the
 * line that reports the choice. The sources are tried in a fixed order and the first that is
 * present wins. The two captures leave the settings alone, while the two fallbacks work only by
 * changing ImageSource. The load test is installed before the wallpaper search, and the search's
 * description is kept for the message.
 */
#include "program/saver_desktop.h"

#include "settings/settings.h"

#include <allegro.h>
#include <jpgalleg.h>
#include <loadpng.h>

#include "desktop/desktop_capture.h"
#include "desktop/host_screenshot.h"
#include "desktop/root_pixmap.h"
#include "desktop/wallpaper.h"
#include "image/image_file_loader.h"

namespace {

// Read here beforehand, because a file that fails later would end the
// set-up with an error screen the host never shows.
bool wallpaper_loads(const char* name)
{
    jpgalleg_init();
    register_png_file_type();
    // Loads the file in its own colour depth, so the test does not hang on a display mode. The
    // setting is global to Allegro and stays in force afterwards.
    set_color_conversion(COLORCONV_NONE);
    PALETTE palette;
    BITMAP* image = load_image_file(name, palette);
    if (!image)
        return false;
    bool usable = image->w > 0 && image->h > 0;
    destroy_bitmap(image);
    return usable;
}

}  // namespace

void use_loading_wallpaper_test()
{
    use_wallpaper_test(wallpaper_loads);
}

HostDesktop choose_host_desktop(unsigned long window, Settings* settings, std::string* detail)
{
    // Both capture branches return without touching the detail; it is written only once the
    // wallpaper search has run.
    if (host_has_screenshot(window)) {
        capture_desktop_under(window);
        return HostScreenshot;
    }
    if (root_pixmap_present()) {
        capture_root_pixmap_under(window);
        return HostRootPixmap;
    }
    use_loading_wallpaper_test();
    WallpaperSearch search = find_wallpaper(WALLPAPER_NAME_SIZE);
    *detail = describe_wallpaper_search(search);
    if (!search.path.empty()) {
        settings->ImageSource = DesktopWallpaper;
        return HostWallpaper;
    }
    settings->ImageSource = BuiltInImage;
    return HostBuiltIn;
}

std::string host_desktop_message(HostDesktop choice, const std::string& detail)
{
    const std::string start = "lumivortex-saver: the host gives no screenshot of the desktop";
    switch (choice) {
    case HostScreenshot:
        return "lumivortex-saver: the desktop comes from the host's screenshot";
    case HostRootPixmap:
        return start + "; using the picture on the root window";
    case HostWallpaper:
        return start + " and the root window has no picture; using " + detail;
    // An empty detail would leave a gap in the sentence, so a fixed phrase replaces it.
    default:
        return start + ", the root window has no picture and " + (detail.empty() ? "no wallpaper is set" : detail) +
               "; using the built-in pattern";
    }
}
