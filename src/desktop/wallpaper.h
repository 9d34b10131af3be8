// Stand-ins for the desktop's wallpaper setting and background colour, read
// from the common Linux desktops' own settings without starting any of their
// programs.
#pragma once

#include <string>
#include <vector>

const int WALLPAPER_NAME_SIZE = 520;
// Larger settings files are not read.
const long MAX_SETTINGS_FILE_BYTES = 1L << 20;

// Says whether a wallpaper file can be shown. Until another is installed:
// a regular file that can be opened for reading.
using WallpaperTest = bool (*)(const char* path);
void use_wallpaper_test(WallpaperTest test);

// The outcome of asking every source in turn.
struct WallpaperSearch {
    std::string path;    // the first file that passed the test; empty when none
    std::string source;  // the source that named it
    // The files named before it that did not pass, as "SOURCE's FILE does
    // not exist" or "... cannot be read".
    std::vector<std::string> passed_over;
};

// Asks the sources in this order, taking the first file that exists and
// passes the test (and is shorter than `longest` bytes):
//  - the desktops named in XDG_CURRENT_DESKTOP;
//  - GNOME, Cinnamon, MATE (GSettings keys the user set), Xfce
//    (xfce4-desktop.xml), KDE Plasma (plasma-org.kde.plasma.desktop-appletsrc),
//    LXQt (pcmanfm-qt's settings.conf), nitrogen (bg-saved.cfg), feh (~/.fehbg);
//  - the GSettings defaults of the desktops not running, where their file exists.
WallpaperSearch find_wallpaper(size_t longest = 4096);

// "the wallpaper FILE (from SOURCE)", or why there is none.
std::string describe_wallpaper_search(const WallpaperSearch& search);

// The name find_wallpaper finds. True with an empty name when none is found;
// false with an empty buffer when `size` is not positive.
bool get_wallpaper_name(char* buffer, int size);

// The desktop's primary background colour from the GSettings keys, black when
// none is found.
void get_desktop_colour(unsigned char* red, unsigned char* green, unsigned char* blue);

// Pieces of the above, exposed for tests.
// A file:// URI (or a plain absolute path) as a local path, %-escapes
// decoded; empty for anything that is not a local file.
std::string path_from_wallpaper_uri(const std::string& uri);
// The first image named by the feh command in a ~/.fehbg script; empty when none.
std::string wallpaper_from_fehbg(const std::string& script);
// The backdrop's last-image of the first monitor's first workspace of screen 0.
std::string wallpaper_from_xfce_desktop(const std::string& xml);
// The Image of the org.kde.image wallpaper, the first screen's desktop first.
std::string wallpaper_from_plasma_appletsrc(const std::string& text);
// [Desktop] Wallpaper of pcmanfm-qt.
std::string wallpaper_from_pcmanfm_qt(const std::string& text);
// The file of nitrogen's all-heads entry, else of its first head.
std::string wallpaper_from_nitrogen(const std::string& text);
// A settings file's text: false for anything but a regular file of at most
// MAX_SETTINGS_FILE_BYTES.
bool read_settings_file(const std::string& path, std::string* text);
// "#rgb", "#rrggbb" or "#rrrrggggbbbb" into 8-bit channels; false otherwise.
bool parse_desktop_colour(const std::string& text, unsigned char* red, unsigned char* green,
                          unsigned char* blue);
