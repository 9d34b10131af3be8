/*
 * Finds the wallpaper file and background colour by asking each known desktop's GSettings schema
 * in turn, the running desktop first. For the wallpaper, a value that yields no local path passes
 * the search on to the next desktop, and finally to the feh script in the home folder. The colour
 * search has no such fallback and stops at the first schema that has the key.
 */
#include "platform/wallpaper.h"

#include <gio/gio.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

struct DesktopBackground {
    const char* desktop;      // as named in XDG_CURRENT_DESKTOP
    const char* schema;
    const char* picture_key;  // a URI, or a plain path for MATE
};

const DesktopBackground BACKGROUNDS[] = {
    {"GNOME", "org.gnome.desktop.background", "picture-uri"},
    {"CINNAMON", "org.cinnamon.desktop.background", "picture-uri"},
    {"MATE", "org.mate.background", "picture-filename"},
};

// The desktops in the order they are asked: the running one first.
std::vector<const DesktopBackground*> backgrounds_in_order()
{
    std::string current;
    if (const char* env = getenv("XDG_CURRENT_DESKTOP"))
        for (const char* p = env; *p; p++)
            current += (char)toupper((unsigned char)*p);
    std::vector<const DesktopBackground*> first, rest;
    // Matching by substring copes with lists and prefixes: "X-Cinnamon" becomes "X-CINNAMON",
    // which contains "CINNAMON", so the order is CINNAMON, GNOME, MATE.
    for (const DesktopBackground& b : BACKGROUNDS)
        (current.find(b.desktop) != std::string::npos ? first : rest).push_back(&b);
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// A string key of a schema, when the schema is installed and has the key.
// Looking the schema up first keeps GLib from aborting on a missing one.
bool read_setting(const char* schema_id, const char* key, std::string* value)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE also searches the parent sources, so schemas in any of the system's data folders are
    // found.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schema_id, TRUE);
    if (!schema)
        return false;
    bool found = false;
    if (g_settings_schema_has_key(schema, key)) {
        GSettingsSchemaKey* schema_key = g_settings_schema_get_key(schema, key);
        // g_settings_get_string may only be used on a string key, so a key of another type counts
        // as not found and leaves *value untouched.
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(schema_key), G_VARIANT_TYPE_STRING)) {
            GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
            gchar* text = g_settings_get_string(settings, key);
            *value = text ? text : "";
            g_free(text);
            g_object_unref(settings);
            found = true;
        }
        g_settings_schema_key_unref(schema_key);
    }
    g_settings_schema_unref(schema);
    return found;
}

std::string home_folder()
{
    if (const char* home = getenv("HOME"))
        if (*home)
            return home;
    if (const passwd* pw = getpwuid(getuid()))
        if (pw->pw_dir)
            return pw->pw_dir;
    return "";
}

std::string wallpaper_from_settings()
{
    for (const DesktopBackground* b : backgrounds_in_order()) {
        std::string value;
        if (!read_setting(b->schema, b->picture_key, &value) || value.empty())
            continue;
        std::string path = path_from_wallpaper_uri(value);
        if (!path.empty())
            return path;
    }
    return "";
}

std::string wallpaper_from_feh()
{
    std::string home = home_folder();
    if (home.empty())
        return "";
    std::ifstream file(home + "/.fehbg");
    if (!file)
        return "";
    std::ostringstream text;
    text << file.rdbuf();
    return wallpaper_from_fehbg(text.str());
}

}  // namespace

bool get_wallpaper_name(char* buffer, int size)
{
    if (size <= 0)
        return false;
    buffer[0] = '\0';
    std::string name = wallpaper_from_settings();
    if (name.empty())
        name = wallpaper_from_feh();
    // The terminator needs a place too: a size of 520 takes at most 519 characters. On failure the
    // buffer is already the empty string set above.
    if ((int)name.size() >= size)
        return false;
    memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

void get_desktop_colour(unsigned char* red, unsigned char* green, unsigned char* blue)
{
    *red = *green = *blue = 0;
    for (const DesktopBackground* b : backgrounds_in_order()) {
        std::string value;
        if (read_setting(b->schema, "primary-color", &value)) {
            // An unreadable colour ends the search as black instead of trying the next desktop;
            // the reset clears whatever the parser may have written.
            if (!parse_desktop_colour(value, red, green, blue))
                *red = *green = *blue = 0;
            return;
        }
    }
}
