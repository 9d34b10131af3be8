// The wallpaper search over home folders set up as each desktop leaves them,
// with our own GSettings schemas in place of the installed ones (GLib reads
// the schema folders once, so the environment is set before any test runs).
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <string>

#include "desktop/wallpaper.h"
#include "temp_dir.h"
#include "test_process.h"

namespace {

// Tests the wallpaper search, its settings parsers and the desktop colour against temporary home
// folders and privately compiled GSettings schemas. The global SchemaEnvironment writes the
// schemas and sets the GLib variables while globals are initialised; a test checks that this
// worked, sets XDG_CURRENT_DESKTOP and, where it needs files, builds a Home and fills it through
// the helpers. The environment variables, the GSettings values and GNOME's default picture are
// shared by the whole process, so a new Home resets the picture keys, and a case that deletes the
// default picture relies on its being written again.
struct SchemaEnvironment {
    TempDir dir;
    // A constructor cannot use ASSERT, so the outcome is kept here for each test to check before
    // it touches GSettings.
    bool compiled = false;
    std::string gnome_default;
    SchemaEnvironment()
    {
        // GNOME's default picture is installed; MATE's is not.
        gnome_default = dir.file("adwaita.png");
        dir.write("adwaita.png", "x");
        std::string schemas = R"(<schemalist>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="picture-uri" type="s"><default>'file://)" + gnome_default + R"('</default></key>
    <key name="primary-color" type="s"><default>'#023c88'</default></key>
  </schema>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="picture-filename" type="s"><default>'/srv/walls/mate.jpg'</default></key>
    <key name="primary-color" type="s"><default>'#ff8000'</default></key>
  </schema>
</schemalist>
)";
        std::filesystem::create_directories(dir.file("schemas"));
        // Both XDG data variables point at this empty folder, which keeps schemas installed on the
        // machine from being found beside the test's own.
        std::filesystem::create_directories(dir.file("empty"));
        dir.write("schemas/lumivortex-test.gschema.xml", schemas);
        compiled = run_command({"glib-compile-schemas", dir.file("schemas")}, "") == 0;
        setenv("GSETTINGS_SCHEMA_DIR", dir.file("schemas").c_str(), 1);
        setenv("XDG_DATA_DIRS", dir.file("empty").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("empty").c_str(), 1);
        // The memory backend keeps written values inside this process, so the tests do not alter
        // the settings of the user who runs them.
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }
};

// Being a global, it is built before main starts the tests and lives until exit, so the schema
// folder and the default picture are there throughout.
SchemaEnvironment environment;

// A null value resets the key, so that it counts as untouched again and reads as the schema's
// default. g_settings_new aborts the process when the schema is not found, so check
// environment.compiled before calling this or building a Home.
void set_user_value(const char* schema, const char* key, const char* value)
{
    GSettings* settings = g_settings_new(schema);
    if (value)
        g_settings_set_string(settings, key, value);
    else
        g_settings_reset(settings, key);
    g_object_unref(settings);
}

// A home folder as one case leaves it; HOME and XDG_CONFIG_HOME point into it.
struct Home {
    TempDir dir;
    Home()
    {
        setenv("HOME", dir.path.c_str(), 1);
        // Without this variable the configuration folder falls back to .config under HOME, which
        // is where config() writes.
        unsetenv("XDG_CONFIG_HOME");
        // Values in the memory backend outlive a Home; without the resets the picture set in one
        // case would turn up in the next.
        set_user_value("org.gnome.desktop.background", "picture-uri", nullptr);
        set_user_value("org.mate.background", "picture-filename", nullptr);
    }
    std::string picture(const std::string& name) const
    {
        dir.write(name, "x");
        return dir.file(name);
    }
    void config(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(dir.file(".config/" + name)).parent_path());
        dir.write(".config/" + name, text);
    }
    // The path goes into the XML as it is, so the caller must escape it. Two decoys surround it:
    // workspace1 of the same monitor comes earlier in the file and a second monitor comes later,
    // so taking simply the first or the last last-image gives a wrong picture.
    void xfce(const std::string& path) const
    {
        config("xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<channel name=\"xfce4-desktop\" version=\"1.0\">\n"
               "  <property name=\"backdrop\" type=\"empty\">\n    <property name=\"screen0\" type=\"empty\">\n"
               "      <property name=\"monitorHDMI-1\" type=\"empty\">\n"
               "        <property name=\"workspace1\" type=\"empty\">\n"
               "          <property name=\"last-image\" type=\"string\" value=\"/other/workspace.png\"/>\n"
               "        </property>\n"
               "        <property name=\"workspace0\" type=\"empty\">\n"
               "          <property name=\"image-style\" type=\"int\" value=\"5\"/>\n"
               "          <property name=\"last-image\" type=\"string\" value=\"" +
                   path +
                   "\"/>\n        </property>\n      </property>\n"
                   "      <property name=\"monitoreDP-1\" type=\"empty\">\n"
                   "        <property name=\"workspace0\" type=\"empty\">\n"
                   "          <property name=\"last-image\" type=\"string\" value=\"/other/monitor.png\"/>\n"
                   "        </property>\n      </property>\n    </property>\n  </property>\n</channel>\n");
    }
    void plasma(const std::string& image) const
    {
        config("plasma-org.kde.plasma.desktop-appletsrc",
               "[ActionPlugins][0]\nRightButton;NoModifier=org.kde.contextmenu\n\n"
               "[Containments][2]\nformfactor=2\nlastScreen=0\nplugin=org.kde.panel\nwallpaperplugin=org.kde.image\n\n"
               "[Containments][7]\nlastScreen=1\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.image\n\n"
               "[Containments][7][Wallpaper][org.kde.image][General]\nImage=file:///other/second-screen.png\n\n"
               "[Containments][9]\nlastScreen=0\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.image\n\n"
               "[Containments][9][Wallpaper][org.kde.image][General]\nImage=file://" +
                   image + "\nSlidePaths=/usr/share/wallpapers/\n");
    }
    void lxqt(const std::string& path) const
    {
        config("pcmanfm-qt/lxqt/settings.conf",
               "[Behavior]\nNoUsbTrash=false\n\n[Desktop]\nBgColor=#000000\nWallpaper=" + path +
                   "\nWallpaperMode=stretch\n");
    }
    // The section xin_-1 stands for all heads and must win although xin_0, with another picture,
    // comes before it.
    void nitrogen(const std::string& path) const
    {
        config("nitrogen/bg-saved.cfg",
               "[xin_0]\nfile=/other/head0.png\nmode=5\nbgcolor=#000000\n\n[xin_-1]\nfile=" + path + "\nmode=4\n");
    }
    void feh(const std::string& path) const { dir.write(".fehbg", "#!/bin/sh\nfeh --no-fehbg --bg-fill '" + path + "'\n"); }
};

// The test in place of loading: files whose name says "broken" do not load.
bool loads_unless_broken(const char* path)
{
    // The whole path is searched, folders included, not just the file name.
    return std::string(path).find("broken") == std::string::npos;
}

TEST(WallpaperSearch, EachDesktopsSettingsAndTheOrder)
{
    // Stops here when the schemas did not compile, before Home reaches g_settings_new.
    ASSERT_TRUE(environment.compiled);
    use_wallpaper_test(loads_unless_broken);
    struct Case {
        const char* name;
        const char* desktop;  // XDG_CURRENT_DESKTOP
        // Sets the home up; returns the picture expected (empty: none).
        std::function<std::string(const Home&)> set_up;
        const char* source;  // expected, when a picture is
        const char* said;    // part of the description
    } cases[] = {
        {"nothing set, no default installed", "",
         [](const Home&) {
             // The schema still names this file, so deleting it leaves GNOME's default pointing at
             // nothing. The loop below writes it again before the next case.
             std::filesystem::remove(environment.gnome_default);
             return std::string();
         },
         "", "no wallpaper is set"},
        {"Xfce: first monitor, first workspace", "XFCE",
         [](const Home& h) {
             // The file is created under its plain name, but only the home folder's part of the
             // returned path is kept and the name is added again with &amp;amp;. The search finds
             // the file only if it decodes the entity.
             h.xfce(h.picture("xfce & me.png").substr(0, h.dir.path.size()) + "/xfce &amp; me.png");
             return h.dir.file("xfce & me.png");
         },
         "Xfce", "(from Xfce)"},
        {"KDE Plasma: the first screen's desktop", "KDE",
         [](const Home& h) {
             h.plasma(h.picture("kde.jpg"));
             return h.dir.file("kde.jpg");
         },
         "KDE Plasma", "(from KDE Plasma)"},
        {"LXQt", "LXQt",
         [](const Home& h) {
             h.lxqt(h.picture("lxqt.png"));
             return h.dir.file("lxqt.png");
         },
         "LXQt", "(from LXQt)"},
        {"nitrogen: all heads", "",
         [](const Home& h) {
             h.nitrogen(h.picture("nitrogen.png"));
             return h.dir.file("nitrogen.png");
         },
         "nitrogen", "(from nitrogen)"},
        {"feh", "i3",
         [](const Home& h) {
             h.feh(h.picture("feh.png"));
             return h.dir.file("feh.png");
         },
         "feh", "(from feh)"},
        {"GNOME: the value the user set", "GNOME",
         [](const Home& h) {
             std::string p = h.picture("my sea.png");
             // The URI says my%20sea.png while the file on disk has a space, so the value has to
             // be percent-decoded to match.
             set_user_value("org.gnome.desktop.background", "picture-uri",
                            ("file://" + h.dir.path + "/my%20sea.png").c_str());
             return p;
         },
         "GNOME", "(from GNOME)"},
        {"GNOME's untouched default only where GNOME runs", "GNOME",
         [](const Home& h) {
             // feh names a good picture too, yet GNOME's untouched default wins because GNOME is
             // the running desktop. The next case has the same home without a desktop name, and
             // there feh wins.
             h.feh(h.picture("feh.png"));
             return environment.gnome_default;
         },
         "GNOME", "adwaita.png (from GNOME)"},
        {"another desktop's default never hides feh", "",
         [](const Home& h) {
             h.feh(h.picture("feh.png"));
             return h.dir.file("feh.png");
         },
         "feh", "(from feh)"},
        {"with nothing else set, an installed default is still a picture", "",
         [](const Home&) { return environment.gnome_default; }, "GNOME", "(from GNOME)"},
        {"MATE's default file is missing: passed over without a word", "MATE",
         [](const Home& h) {
             h.feh(h.picture("feh.png"));
             return h.dir.file("feh.png");
         },
         "feh", "the wallpaper " },
        {"several at once; the first names a missing file, the next a broken one", "XFCE",
         [](const Home& h) {
             // dir.file only builds the path, so gone.png does not exist, while broken.png exists
             // but fails the load test. Both nitrogen and feh could then supply a picture, which
             // also fixes nitrogen ahead of feh.
             h.xfce(h.dir.file("gone.png"));
             h.plasma(h.picture("broken.png"));
             h.nitrogen(h.picture("nitrogen.png"));
             h.feh(h.picture("feh.png"));
             return h.dir.file("nitrogen.png");
         },
         "nitrogen", "(from nitrogen)"},
        {"every source fails", "XFCE",
         [](const Home& h) {
             h.xfce(h.dir.file("gone.png"));
             h.feh(h.picture("broken.jpg"));
             // Once the user has set it, a missing MATE picture is reported, unlike the missing
             // default two cases earlier. The expected text runs straight from Xfce to MATE to
             // feh, so no other source may put a message between them.
             set_user_value("org.mate.background", "picture-filename", "/srv/none.jpg");
             std::filesystem::remove(environment.gnome_default);
             return std::string();
         },
         "", "gone.png does not exist; MATE's /srv/none.jpg does not exist; feh's "},
    };
    for (const Case& c : cases) {
        setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        // An earlier case may have deleted the default picture. It has to be back before set_up
        // runs, since set_up may delete it again for its own case.
        environment.dir.write("adwaita.png", "x");
        // A new Home for each case starts with an empty folder and reset picture keys, so it must
        // be built before set_up fills it.
        Home home;
        std::string expected = c.set_up(home);
        WallpaperSearch search = find_wallpaper();
        EXPECT_EQ(search.path, expected) << c.name;
        EXPECT_EQ(search.source, c.source) << c.name;
        std::string said = describe_wallpaper_search(search);
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        // MATE's default file is missing in every case and no case may mention it, whichever
        // desktop is running.
        EXPECT_EQ(said.find("mate.jpg"), std::string::npos) << c.name << ": " << said;

        // The junk shows that the buffer is overwritten even when no picture is found: the call
        // still returns true and leaves an empty string.
        char name[WALLPAPER_NAME_SIZE] = "junk";
        EXPECT_TRUE(get_wallpaper_name(name, sizeof name)) << c.name;
        EXPECT_EQ(name, expected) << c.name;
    }
    use_wallpaper_test(nullptr);
}

TEST(WallpaperSearch, NameLongerThanTheBufferIsPassedOver)
{
    ASSERT_TRUE(environment.compiled);
    setenv("XDG_CURRENT_DESKTOP", "", 1);
    Home home;
    // The folder name alone is 40 characters, so feh's path cannot fit the 30-byte buffer below.
    // The result must be an empty name with a true return, not a path cut short.
    std::string folder = home.dir.file(std::string(40, 'd'));
    std::filesystem::create_directories(folder);
    home.feh(home.picture(std::string(40, 'd') + "/feh.png"));
    char name[30] = "junk";
    EXPECT_TRUE(get_wallpaper_name(name, sizeof name));
    EXPECT_STREQ(name, "");  // the installed default is not there either
}

TEST(WallpaperSearch, BackgroundColourOfTheRunningDesktopFirst)
{
    ASSERT_TRUE(environment.compiled);
    // The expected bytes are the schemas' primary-color defaults taken apart: #023c88 is 0x02,
    // 0x3c, 0x88. With no desktop named, GNOME's colour is expected.
    const struct {
        const char* desktop;
        unsigned char r, g, b;
    } cases[] = {{"GNOME", 0x02, 0x3c, 0x88}, {"MATE", 0xff, 0x80, 0x00}, {"", 0x02, 0x3c, 0x88}};
    for (const auto& c : cases) {
        setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        // No expected channel is 1, so an output left unwritten fails the comparison.
        unsigned char r = 1, g = 1, b = 1;
        get_desktop_colour(&r, &g, &b);
        EXPECT_EQ(r, c.r) << c.desktop;
        EXPECT_EQ(g, c.g) << c.desktop;
        EXPECT_EQ(b, c.b) << c.desktop;
    }
}

// Hostile settings files: each parser gives a name or nothing, and a file
// too large is not read at all.
TEST(WallpaperSearch, HostileSettingsFiles)
{
    using Parser = std::string (*)(const std::string&);
    const struct {
        const char* name;
        Parser parse;
        std::string good;           // names /w.png
        // feh's line has no '=' even when it is good; its variant drops the blanks between the
        // words instead.
        std::string without_equals;  // the line that names it has no '='
    } parsers[] = {
        {"Xfce", wallpaper_from_xfce_desktop,
         "<property name=\"backdrop\"><property name=\"screen0\"><property name=\"monitor0\">"
         "<property name=\"workspace0\"><property name=\"last-image\" value=\"/w.png\"/>"
         "</property></property></property></property>",
         "<property name=\"backdrop\"><property name=\"screen0\"><property name=\"monitor0\">"
         "<property name=\"workspace0\"><property name=\"last-image\" value\"/w.png\"/>"
         "</property></property></property></property>"},
        {"KDE Plasma", wallpaper_from_plasma_appletsrc,
         "[Containments][1][Wallpaper][org.kde.image][General]\nImage=/w.png\n",
         "[Containments][1][Wallpaper][org.kde.image][General]\nImage /w.png\n"},
        {"LXQt", wallpaper_from_pcmanfm_qt, "[Desktop]\nWallpaper=/w.png\n", "[Desktop]\nWallpaper /w.png\n"},
        {"nitrogen", wallpaper_from_nitrogen, "[xin_-1]\nfile=/w.png\n", "[xin_-1]\nfile /w.png\n"},
        {"feh", wallpaper_from_fehbg, "feh --bg-fill '/w.png'\n", "feh--bg-fill'/w.png'\n"},
    };
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(22);
    std::string binary(64 * 1024, '\0');
    for (char& c : binary)
        c = (char)(random() & 255);
    const std::string long_line = std::string(100 * 1024, 'x') + "\n";
    for (const auto& p : parsers) {
        EXPECT_EQ(p.parse(p.good), "/w.png") << p.name;
        EXPECT_EQ(p.parse(p.without_equals), "") << p.name;
        EXPECT_EQ(p.parse(binary), "") << p.name;
        // The newline ends the random bytes, so that the good text starts on a line of its own; a
        // parser has to recover there rather than give up on the file.
        EXPECT_EQ(p.parse(binary + "\n" + p.good), "/w.png") << p.name;
        EXPECT_EQ(p.parse(long_line + p.good), "/w.png") << p.name;
        // Half of each good text ends before the picture's name. LXQt's 27 characters, for one,
        // are cut to 13, which leaves the section header and "Wal".
        EXPECT_EQ(p.parse(p.good.substr(0, p.good.size() / 2)), "") << p.name << ": cut short";
    }
    // Deep nesting and unclosed tags end quietly.
    std::string deep;
    // None of these tags is closed, so a parser that recursed once for each would need 100000
    // nested calls.
    for (int i = 0; i < 100000; i++)
        deep += "<property name=\"backdrop\">";
    EXPECT_EQ(wallpaper_from_xfce_desktop(deep), "");
    EXPECT_EQ(wallpaper_from_xfce_desktop("<property name=\"last-image\" value=\"/w.png"), "");

    TempDir dir;
    // The first line is a valid feh command of 23 bytes, and the padding alone reaches the limit,
    // so the file is 23 bytes over it and must be refused for its size, not its content.
    std::string huge = "feh --bg-fill '/w.png'\n" + std::string(MAX_SETTINGS_FILE_BYTES, '#');
    dir.write("huge", huge);
    dir.write("small", "feh --bg-fill '/w.png'\n");
    std::string text = "unchanged";
    EXPECT_FALSE(read_settings_file(dir.file("huge"), &text));
    EXPECT_TRUE(read_settings_file(dir.file("small"), &text));
    EXPECT_EQ(text, "feh --bg-fill '/w.png'\n");
    EXPECT_FALSE(read_settings_file(dir.path, &text)) << "a folder";
    // Nothing ever opens the FIFO for writing, so an ordinary blocking open for reading would wait
    // for good and hang the test.
    mkfifo(dir.file("fifo").c_str(), 0600);
    EXPECT_FALSE(read_settings_file(dir.file("fifo"), &text)) << "a FIFO must not block";

    // In a home folder: the huge ~/.fehbg names nothing.
    setenv("XDG_CURRENT_DESKTOP", "", 1);
    Home home;
    // Otherwise GNOME's installed default would serve as the last resort and the path would not be
    // empty.
    std::filesystem::remove(environment.gnome_default);
    home.dir.write(".fehbg", "feh --bg-fill '" + home.picture("w.png") + "'\n" + std::string(MAX_SETTINGS_FILE_BYTES, '#'));
    EXPECT_EQ(find_wallpaper().path, "");
    // Puts the shared default picture back for whatever test runs next.
    environment.dir.write("adwaita.png", "x");
}

}  // namespace
