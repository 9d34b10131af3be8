// The search for the user's wallpaper across the desktops' settings, and the
// desktop's background colour.
#include "desktop/wallpaper.h"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool openable_file(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

WallpaperTest wallpaper_test = openable_file;

std::string home_folder()
{
    if (const char* home = getenv("HOME"))
        if (*home == '/')
            return home;
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir)
            return pw->pw_dir;
    return "";
}

std::string config_folder()
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home = home_folder();
    return home.empty() ? "" : home + "/.config";
}

std::string settings_file_text(const std::string& path)
{
    std::string text;
    if (path.empty() || path[0] != '/' || !read_settings_file(path, &text))
        return "";
    return text;
}

// --- GSettings ----------------------------------------------------------------

struct GSettingsKey {
    const char* schema;
    const char* key;
};

// GSettings' backend watches for changes on the session bus. Without a bus,
// GIO would start one for the X display (dbus-launch's autolaunch): a daemon
// that outlives the run. The values come from the user's file all the same,
// so an address that names no bus is given instead.
void keep_gio_from_launching_a_bus()
{
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime) {
        gchar* bus = g_build_filename(runtime, "bus", nullptr);
        bool there = g_file_test(bus, G_FILE_TEST_EXISTS);
        g_free(bus);
        if (there)
            return;  // GIO finds the user's bus there
    }
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", FALSE);
}

// A string key of a schema, when the schema is installed and has the key.
// `user_only`: only a value the user set. Looking the schema up first keeps
// GLib from aborting on a missing one.
bool read_setting(const GSettingsKey& k, bool user_only, std::string* value)
{
    keep_gio_from_launching_a_bus();
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, k.schema, TRUE);
    if (!schema)
        return false;
    bool found = false;
    if (g_settings_schema_has_key(schema, k.key)) {
        GSettingsSchemaKey* schema_key = g_settings_schema_get_key(schema, k.key);
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(schema_key), G_VARIANT_TYPE_STRING)) {
            GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
            GVariant* v = user_only ? g_settings_get_user_value(settings, k.key)
                                    : g_settings_get_value(settings, k.key);
            if (v) {
                *value = g_variant_get_string(v, nullptr);
                g_variant_unref(v);
                found = true;
            }
            g_object_unref(settings);
        }
        g_settings_schema_key_unref(schema_key);
    }
    g_settings_schema_unref(schema);
    return found;
}

// --- the sources --------------------------------------------------------------

struct Source {
    const char* name;
    const char* desktop;  // as XDG_CURRENT_DESKTOP names it, upper case
    GSettingsKey gsettings;  // schema null: the source is a file
    std::string (*from_file)();
};

// A KDE wallpaper package (a folder) stands for its largest picture.
std::string picture_of_package(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return path;
    std::string folder = path + (path.back() == '/' ? "" : "/") + "contents/images";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return path;
    std::string best;
    long best_area = -1;
    while (dirent* e = readdir(dir)) {
        int w = 0, h = 0;
        if (sscanf(e->d_name, "%dx%d.", &w, &h) == 2 && (long)w * h > best_area) {
            best_area = (long)w * h;
            best = folder + "/" + e->d_name;
        }
    }
    closedir(dir);
    return best.empty() ? path : best;
}

std::string from_xfce()
{
    return wallpaper_from_xfce_desktop(
        settings_file_text(config_folder() + "/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml"));
}

std::string from_plasma()
{
    std::string image =
        wallpaper_from_plasma_appletsrc(settings_file_text(config_folder() + "/plasma-org.kde.plasma.desktop-appletsrc"));
    if (image.compare(0, 6, "$HOME/") == 0)
        image = home_folder() + image.substr(5);
    return image.empty() ? image : picture_of_package(image);
}

std::string from_lxqt()
{
    std::string found = wallpaper_from_pcmanfm_qt(settings_file_text(config_folder() + "/pcmanfm-qt/lxqt/settings.conf"));
    if (found.empty())
        found = wallpaper_from_pcmanfm_qt(settings_file_text(config_folder() + "/pcmanfm-qt/default/settings.conf"));
    return found;
}

std::string from_nitrogen()
{
    return wallpaper_from_nitrogen(settings_file_text(config_folder() + "/nitrogen/bg-saved.cfg"));
}

std::string from_feh()
{
    std::string home = home_folder();
    return home.empty() ? "" : wallpaper_from_fehbg(settings_file_text(home + "/.fehbg"));
}

const Source SOURCES[] = {
    {"GNOME", "GNOME", {"org.gnome.desktop.background", "picture-uri"}, nullptr},
    {"Cinnamon", "CINNAMON", {"org.cinnamon.desktop.background", "picture-uri"}, nullptr},
    {"MATE", "MATE", {"org.mate.background", "picture-filename"}, nullptr},
    {"Xfce", "XFCE", {nullptr, nullptr}, from_xfce},
    {"KDE Plasma", "KDE", {nullptr, nullptr}, from_plasma},
    {"LXQt", "LXQT", {nullptr, nullptr}, from_lxqt},
    {"nitrogen", nullptr, {nullptr, nullptr}, from_nitrogen},
    {"feh", nullptr, {nullptr, nullptr}, from_feh},
};

bool is_running_desktop(const Source& s)
{
    if (!s.desktop)
        return false;
    std::string current;
    if (const char* env = getenv("XDG_CURRENT_DESKTOP"))
        for (const char* p = env; *p; p++)
            current += (char)toupper((unsigned char)*p);
    return current.find(s.desktop) != std::string::npos;
}

// Weighs one named file; true when it is taken.
bool consider(WallpaperSearch* search, const char* source, const std::string& path, size_t longest,
              bool silent_when_missing)
{
    if (path.empty())
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (!silent_when_missing)
            search->passed_over.push_back(std::string(source) + "'s " + path + " does not exist");
        return false;
    }
    if (path.size() >= longest) {
        search->passed_over.push_back(std::string(source) + "'s " + path.substr(0, 64) + "... is too long a name");
        return false;
    }
    if (!wallpaper_test(path.c_str())) {
        search->passed_over.push_back(std::string(source) + "'s " + path + " cannot be read");
        return false;
    }
    search->path = path;
    search->source = source;
    return true;
}

// The file a source names: a GSettings key the user set (or its default,
// when `defaults`), or the source's settings file.
std::string named_by(const Source& s, bool defaults)
{
    if (!s.gsettings.schema)
        return s.from_file();
    std::string value;
    if (!read_setting(s.gsettings, !defaults, &value))
        return "";
    return path_from_wallpaper_uri(value);
}

}  // namespace

void use_wallpaper_test(WallpaperTest test)
{
    wallpaper_test = test ? test : openable_file;
}

WallpaperSearch find_wallpaper(size_t longest)
{
    WallpaperSearch search;
    // The running desktop: what it shows, even a default nobody changed.
    for (const Source& s : SOURCES)
        if (is_running_desktop(s)) {
            if (consider(&search, s.name, named_by(s, false), longest, false))
                return search;
            if (s.gsettings.schema && consider(&search, s.name, named_by(s, true), longest, true))
                return search;
        }
    // What the user set anywhere else.
    for (const Source& s : SOURCES)
        if (!is_running_desktop(s) && consider(&search, s.name, named_by(s, false), longest, false))
            return search;
    // Another desktop's default picture, if it is installed at all.
    for (const Source& s : SOURCES)
        if (!is_running_desktop(s) && s.gsettings.schema &&
            consider(&search, s.name, named_by(s, true), longest, true))
            return search;
    return search;
}

std::string describe_wallpaper_search(const WallpaperSearch& search)
{
    if (!search.path.empty())
        return "the wallpaper " + search.path + " (from " + search.source + ")";
    if (search.passed_over.empty())
        return "no wallpaper is set";
    std::string text = "no usable wallpaper (";
    for (size_t i = 0; i < search.passed_over.size(); i++)
        text += (i ? "; " : "") + search.passed_over[i];
    return text + ")";
}

bool get_wallpaper_name(char* buffer, int size)
{
    if (size <= 0)
        return false;
    WallpaperSearch search = find_wallpaper((size_t)size);
    memcpy(buffer, search.path.c_str(), search.path.size() + 1);
    return true;
}

void get_desktop_colour(unsigned char* red, unsigned char* green, unsigned char* blue)
{
    *red = *green = *blue = 0;
    const GSettingsKey KEYS[] = {{"org.gnome.desktop.background", "primary-color"},
                                 {"org.cinnamon.desktop.background", "primary-color"},
                                 {"org.mate.background", "primary-color"}};
    // The running desktop's first.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < 3; i++) {
            if (is_running_desktop(SOURCES[i]) != (pass == 0))
                continue;
            std::string value;
            if (read_setting(KEYS[i], false, &value)) {
                if (!parse_desktop_colour(value, red, green, blue))
                    *red = *green = *blue = 0;
                return;
            }
        }
}
