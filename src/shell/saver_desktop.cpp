#include "shell/saver_desktop.h"

#include <allegro.h>
#include <jpgalleg.h>
#include <loadpng.h>

#include "image/image_file_loader.h"
#include "platform/desktop_capture.h"
#include "platform/host_screenshot.h"
#include "platform/wallpaper.h"
#include "settings/settings.h"

namespace {

// A wallpaper that is set and reads as an image. Read here once beforehand,
// because a file that fails later would end the set-up with an error screen
// the host never shows. `name` gets the wallpaper's name even when it fails.
bool usable_wallpaper(std::string* name)
{
    char buffer[WALLPAPER_NAME_SIZE];
    if (!get_wallpaper_name(buffer, sizeof buffer) || !buffer[0])
        return false;
    *name = buffer;
    jpgalleg_init();
    register_png_file_type();
    set_color_conversion(COLORCONV_NONE);
    PALETTE palette;
    BITMAP* image = load_image_file(buffer, palette);
    if (!image)
        return false;
    bool usable = image->w > 0 && image->h > 0;
    destroy_bitmap(image);
    return usable;
}

}  // namespace

HostDesktop choose_host_desktop(unsigned long window, std::string* wallpaper)
{
    if (host_has_screenshot(window)) {
        capture_desktop_under(window);
        return HostScreenshot;
    }
    if (usable_wallpaper(wallpaper)) {
        live_settings.ImageSource = DesktopWallpaper;
        return HostWallpaper;
    }
    live_settings.ImageSource = BuiltInImage;
    return HostBuiltIn;
}

std::string host_desktop_message(HostDesktop choice, const std::string& wallpaper)
{
    switch (choice) {
    case HostScreenshot:
        return "lumivortex-saver: the desktop comes from the host's screenshot";
    case HostWallpaper:
        return "lumivortex-saver: the host gives no screenshot of the desktop; using the wallpaper " + wallpaper;
    default:
        if (!wallpaper.empty())
            return "lumivortex-saver: the host gives no screenshot of the desktop and the wallpaper " + wallpaper +
                   " cannot be read; using the built-in pattern";
        return "lumivortex-saver: the host gives no screenshot of the desktop and there is no wallpaper; "
               "using the built-in pattern";
    }
}
