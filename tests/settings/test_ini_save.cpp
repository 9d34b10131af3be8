// Saving replaces the INI file whole: through symbolic links, keeping its
// mode, and on any failure (a full disk, a folder that cannot be written)
// leaving the old file exactly as it was and saying so.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Under 4 KiB, while a save of it with long names is over 4 KiB.
std::string old_text()
{
    std::string text = "# my own notes\n[GLOBALSETTINGS]\nGlobalSpeed = 2.500000\nMyKey = 5\n";
    for (int i = 0; i < 45; i++)
        text += "# a comment line to keep, number " + std::to_string(i) + " of many\n";
    return text;
}

// The defaults with every text field as long as it may be.
Settings long_settings()
{
    Settings settings;
    construct_settings(&settings);
    assign_settings(&settings, &default_settings);
    settings.Intensity = 200;
    std::string name(FILE_NAME_SIZE - 1, 'n');
    snprintf(settings.settingsname, SETTINGS_NAME_SIZE, "%s", name.c_str());
    snprintf(settings.ImageFileName, FILE_NAME_SIZE, "%s", name.c_str());
    snprintf(settings.ExternalPaletteFileName, FILE_NAME_SIZE, "%s", name.c_str());
    return settings;
}

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

int mode_of(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

// Allegro per test: a save leaves the library with a configuration in
// memory, which a second install_allegro without allegro_exit cannot reload.
class IniSave : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void TearDown() override { allegro_exit(); }
};

TEST_F(IniSave, ReplacesTheFileThroughItsLinkKeepingModeAndForeignLines)
{
    struct Case {
        const char* name;
        const char* link;  // lumivort.ini is a link with this text; null: the file itself
        int mode;
    };
    const Case cases[] = {
        {"plain file", nullptr, 0600},
        {"relative link", "../real/settings.ini", 0640},
        {"absolute link", "", 0604},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.path + "/app");
        fs::remove_all(dir.path + "/real");
        fs::create_directories(dir.path + "/app");
        fs::create_directories(dir.path + "/real");
        std::string ini = dir.path + "/app/lumivort.ini";
        std::string target = c.link ? dir.path + "/real/settings.ini" : ini;
        std::string link_text = c.link && c.link[0] ? c.link : target;
        dir.write(target.substr(dir.path.size() + 1), old_text());
        chmod(target.c_str(), (mode_t)c.mode);
        if (c.link)
            fs::create_symlink(link_text, ini);

        const Settings settings = long_settings();
        ASSERT_TRUE(save_settings_to(&settings, ini.c_str())) << c.name;

        if (c.link) {
            EXPECT_TRUE(fs::is_symlink(ini)) << c.name;
            EXPECT_EQ(fs::read_symlink(ini).string(), link_text) << c.name;
        }
        EXPECT_EQ(mode_of(target), c.mode) << c.name;
        EXPECT_EQ(names_in(fs::path(target).parent_path().string()),
                  std::set<std::string>{fs::path(target).filename().string()})
            << c.name << ": nothing left beside the file";
        std::string text = dir.read(target.substr(dir.path.size() + 1));
        EXPECT_NE(text.find("# my own notes\n"), std::string::npos) << c.name;
        EXPECT_NE(text.find("MyKey = 5\n"), std::string::npos) << c.name;
        EXPECT_NE(text.find("Intensity = 200\n"), std::string::npos) << c.name;
        EXPECT_GT(text.size(), 4096u) << "the full-disk test needs a save larger than a page";

        // The library keeps no hold on the file: a later flush does not write it.
        set_config_string("GLOBALSETTINGS", "GlobalSpeed", "9");
        flush_config_file();
        EXPECT_EQ(dir.read(target.substr(dir.path.size() + 1)), text) << c.name;
    }
}

// A tmpfs of a few pages: the old file, then a filler that leaves `free_pages`.
class FullDisk : public IniSave {
protected:
    std::string disk;
    bool mounted = false;

    void SetUp() override
    {
        IniSave::SetUp();
        disk = dir.path + "/disk";
        fs::create_directories(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(disk.c_str(), MNT_DETACH);
        IniSave::TearDown();
    }

    void fill_leaving(long free_pages)
    {
        std::string filler = disk + "/filler";
        std::remove(filler.c_str());
        struct statvfs vfs;
        ASSERT_EQ(statvfs(disk.c_str(), &vfs), 0);
        long page = (long)vfs.f_bsize;
        long size = (long)vfs.f_bavail * page - free_pages * page;
        ASSERT_GE(size, 0);
        dir.write("disk/filler", std::string((size_t)size, 'f'));
        ASSERT_EQ(statvfs(disk.c_str(), &vfs), 0);
        ASSERT_EQ((long)vfs.f_bavail, free_pages);
    }
};

TEST_F(FullDisk, LeavesTheOldFileByteForByteAndSaysSo)
{
    // No room at all; room for a copy of the old file but not for the new text.
    for (long free_pages : {0L, 1L}) {
        dir.write("disk/lumivort.ini", old_text());
        fill_leaving(free_pages);
        const Settings settings = long_settings();
        EXPECT_FALSE(save_settings_to(&settings, (disk + "/lumivort.ini").c_str())) << free_pages << " pages free";
        EXPECT_EQ(dir.read("disk/lumivort.ini"), old_text()) << free_pages << " pages free";
        EXPECT_EQ(names_in(disk), (std::set<std::string>{"filler", "lumivort.ini"})) << free_pages;
    }
}

TEST_F(IniSave, FolderThatCannotBeWrittenLeavesTheOldFileAndSaysSo)
{
    std::string folder = dir.path + "/locked";
    fs::create_directories(folder);
    dir.write("locked/lumivort.ini", old_text());
    chmod(dir.path.c_str(), 0755);
    chmod((folder + "/lumivort.ini").c_str(), 0644);
    chmod(folder.c_str(), 0555);

    // Root writes anywhere: the save runs as nobody in a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        const Settings settings = long_settings();
        _exit(save_settings_to(&settings, (folder + "/lumivort.ini").c_str()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report failure";
    EXPECT_EQ(dir.read("locked/lumivort.ini"), old_text());
    EXPECT_EQ(names_in(folder), std::set<std::string>{"lumivort.ini"});
}

}  // namespace
