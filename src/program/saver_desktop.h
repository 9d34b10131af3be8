// The desktop picture of lumivortex-saver under a host whose window already
// covers the screen.
#pragma once

#include <string>

struct Settings;

enum HostDesktop {
    HostScreenshot,  // the host's screenshot of the screen before it blanked
    HostRootPixmap,  // the picture a wallpaper setter left on the root window
    HostWallpaper,   // the desktop's wallpaper file
    HostBuiltIn,     // the built-in pattern
};

// With the Desktop image source, picks what stands for the desktop under
// `window`, in the order of HostDesktop, and sets the live settings (never
// saved by the saver) to it. `detail` gets what the wallpaper search found.
HostDesktop choose_host_desktop(unsigned long window, Settings* settings, std::string* detail);

// The one line on stderr that says which was used.
std::string host_desktop_message(HostDesktop choice, const std::string& detail);

// From now on a wallpaper file counts only when it loads as an image.
void use_loading_wallpaper_test();
