// The wallpaper as the desktops' GSettings name it, with our own schemas in
// place of the installed ones (GLib reads the schema folders once, so the
// environment is set before any test runs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/wallpaper.h"
#include "temp_dir.h"
#include "test_process.h"

namespace {

// Looks up the wallpaper and desktop colour through GSettings, using schemas whose defaults serve
// as the expected values. A global object compiles them and sets the environment during static
// initialisation, and the tests first assert that the compilation worked. They then switch
// XDG_CURRENT_DESKTOP within the one process and compare what the lookup returns.
const char* SCHEMAS = R"(<schemalist>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="picture-uri" type="s"><default>'file:///srv/walls/Blue%20Sea.png'</default></key>
    <key name="primary-color" type="s"><default>'#023c88'</default></key>
  </schema>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="picture-filename" type="s"><default>'/srv/walls/mate.jpg'</default></key>
    <key name="primary-color" type="s"><default>'#ff8000'</default></key>
  </schema>
</schemalist>
)";

struct SchemaEnvironment {
    TempDir dir;
    bool compiled = false;
    SchemaEnvironment()
    {
        std::filesystem::create_directories(dir.file("schemas"));
        std::filesystem::create_directories(dir.file("empty"));
        dir.write("schemas/lumivortex-test.gschema.xml", SCHEMAS);
        // The result is kept for the tests to assert, because GoogleTest's fatal assertions cannot
        // be used in a constructor.
        compiled = run_command({"glib-compile-schemas", dir.file("schemas")}, "") == 0;
        setenv("GSETTINGS_SCHEMA_DIR", dir.file("schemas").c_str(), 1);
        // GLib also searches the data folders for schemas, so empty ones keep the machine's
        // installed desktops out of the result.
        setenv("XDG_DATA_DIRS", dir.file("empty").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("empty").c_str(), 1);
        // The memory backend starts without stored values, so reads give the schema defaults and
        // not the user's own settings.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("HOME", dir.path.c_str(), 1);
        // A feh setting too, which the desktops' own settings come before.
        dir.write(".fehbg", "feh --bg-scale '/srv/walls/feh.png'\n");
    }
};

SchemaEnvironment environment;

TEST(WallpaperSettings, RunningDesktopIsAskedFirst)
{
    ASSERT_TRUE(environment.compiled);
    // GNOME's key holds a URI, so %20 must come back as a blank, while MATE's holds a plain path.
    // The colour '#023c88' splits into 0x02, 0x3c and 0x88.
    const struct {
        const char* desktop;
        const char* wallpaper;
        unsigned char r, g, b;
    } cases[] = {
        {"GNOME", "/srv/walls/Blue Sea.png", 0x02, 0x3c, 0x88},
        {"MATE", "/srv/walls/mate.jpg", 0xff, 0x80, 0x00},
        {"X-Cinnamon", "/srv/walls/Blue Sea.png", 0x02, 0x3c, 0x88},  // Cinnamon's schema is missing here
        {"", "/srv/walls/Blue Sea.png", 0x02, 0x3c, 0x88},
    };
    for (const auto& c : cases) {
        setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        char name[WALLPAPER_NAME_SIZE] = "junk";
        EXPECT_TRUE(get_wallpaper_name(name, sizeof name)) << c.desktop;
        EXPECT_STREQ(name, c.wallpaper) << c.desktop;
        unsigned char r = 1, g = 1, b = 1;
        get_desktop_colour(&r, &g, &b);
        EXPECT_EQ(r, c.r) << c.desktop;
        EXPECT_EQ(g, c.g) << c.desktop;
        EXPECT_EQ(b, c.b) << c.desktop;
    }
}

TEST(WallpaperSettings, NameThatDoesNotFitIsAFailure)
{
    ASSERT_TRUE(environment.compiled);
    setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    // The MATE path has 19 characters and needs 20 bytes with its terminator. With room for 10 the
    // call must fail and leave an empty string, not a shortened path.
    char name[10] = "junk";
    EXPECT_FALSE(get_wallpaper_name(name, sizeof name));
    EXPECT_STREQ(name, "");
}

}  // namespace
