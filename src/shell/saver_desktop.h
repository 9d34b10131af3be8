// The desktop picture of lumivortex-saver under a host whose window already
// covers the screen.
#pragma once

#include <string>

enum HostDesktop {
    HostScreenshot,  // the host's screenshot of the screen before it blanked
    HostWallpaper,   // the desktop's wallpaper file
    HostBuiltIn,     // the built-in pattern
};

// With the Desktop image source, picks what stands for the desktop under
// `window` and sets the live settings (never saved by the saver) to it.
// `wallpaper` gets the wallpaper's file name whenever one is set.
HostDesktop choose_host_desktop(unsigned long window, std::string* wallpaper);

// The one line on stderr that says which was used.
std::string host_desktop_message(HostDesktop choice, const std::string& wallpaper);
