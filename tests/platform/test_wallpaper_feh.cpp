// Without any desktop schema installed the wallpaper comes from ~/.fehbg,
// and without that there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/wallpaper.h"
#include "temp_dir.h"

namespace {

// Checks where the wallpaper name comes from when the schema folders lead to an empty directory.
// The global object sets the environment during static initialisation, before the test body runs;
// the test then writes a .fehbg into the temporary home, asks for the name, removes the file and
// asks again.
struct NoSchemas {
    TempDir dir;
    NoSchemas()
    {
        std::filesystem::create_directories(dir.file("empty"));
        setenv("GSETTINGS_SCHEMA_DIR", dir.file("empty").c_str(), 1);
        setenv("XDG_DATA_DIRS", dir.file("empty").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("empty").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("HOME", dir.path.c_str(), 1);
    }
};

NoSchemas environment;

TEST(WallpaperFeh, FehSettingThenNothing)
{
    environment.dir.write(".fehbg", "#!/bin/sh\nfeh --no-fehbg --bg-fill '/home/u/my wall.png' \n");
    char name[WALLPAPER_NAME_SIZE] = "junk";
    EXPECT_TRUE(get_wallpaper_name(name, sizeof name));
    EXPECT_STREQ(name, "/home/u/my wall.png");

    std::filesystem::remove(environment.dir.file(".fehbg"));
    // Having no wallpaper is a success with an empty name, not a failure.
    EXPECT_TRUE(get_wallpaper_name(name, sizeof name));
    EXPECT_STREQ(name, "");

    // Starting at 1 shows that all three are written; the sum is 0 only if each is.
    unsigned char r = 1, g = 1, b = 1;
    get_desktop_colour(&r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
}

}  // namespace
