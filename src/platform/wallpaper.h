// Stand-ins for the desktop's wallpaper setting and background colour, read
// from the common Linux desktops' own settings.
#pragma once

#include <string>

const int WALLPAPER_NAME_SIZE = 520;

// The file the desktop shows as wallpaper: the GSettings keys of GNOME,
// Cinnamon and MATE (where their schemas are installed; the desktop named in
// XDG_CURRENT_DESKTOP is asked first), then the file named in ~/.fehbg.
// True with an empty name when none is set; false with an empty buffer when
// the name does not fit into `size` characters.
bool get_wallpaper_name(char* buffer, int size);

// The desktop's primary background colour from the same settings, black when
// none is found.
void get_desktop_colour(unsigned char* red, unsigned char* green, unsigned char* blue);

// Pieces of the above, exposed for tests.
// A file:// URI (or a plain absolute path) as a local path, %-escapes
// decoded; empty for anything that is not a local file.
std::string path_from_wallpaper_uri(const std::string& uri);
// The first image named by the feh command in a ~/.fehbg script; empty when none.
std::string wallpaper_from_fehbg(const std::string& script);
// "#rgb", "#rrggbb" or "#rrrrggggbbbb" into 8-bit channels; false otherwise.
bool parse_desktop_colour(const std::string& text, unsigned char* red, unsigned char* green,
                          unsigned char* blue);
