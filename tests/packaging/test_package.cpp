// The Debian package: what it holds, and that it installs, runs and goes away
// cleanly in a throwaway root.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "desktop_entry.h"
#include "lumivortex_version.h"
#include "sway_session.h"
#include "temp_dir.h"
#include "test_process.h"

namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Builds the package from this build tree into `dir`; returns its path, or ""
// with the tools' output in `log`.
std::string build_package(const TempDir& dir, std::string* log)
{
    int status = run_command({"cpack", "-G", "DEB", "-B", dir.path, "--config",
                              std::string(LUMIVORTEX_BINARY_DIR) + "/CPackConfig.cmake"},
                             "", 240, log);
    std::string arch;
    run_command({"dpkg", "--print-architecture"}, "", 10, &arch);
    std::string deb = dir.file("lumivortex_" LUMIVORTEX_VERSION "_" + trimmed(arch) + ".deb");
    return status == 0 && fs::exists(deb) ? deb : "";
}

// Runs dpkg on the throwaway root; a user other than root needs fakeroot.
int dpkg_in_root(const std::string& root, std::vector<std::string> args, std::string* out)
{
    std::vector<std::string> argv;
    if (geteuid() != 0)
        argv.push_back("fakeroot");
    for (const char* a : {"dpkg", "--force-not-root", "--force-depends", "--force-bad-path"})
        argv.push_back(a);
    argv.push_back("--root=" + root);
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, "", 120, out);
}

struct Entry {
    const char* path;
    const char* mode;
    const char* link;  // the target of a symbolic link, else null
};

const Entry EXPECTED[] = {
    {"./usr/bin/lumivortex", "-rwxr-xr-x", nullptr},
    {"./usr/bin/lumivortex-saver", "lrwxrwxrwx", "../libexec/xscreensaver/lumivortex-saver"},
    {"./usr/libexec/xscreensaver/lumivortex-saver", "-rwxr-xr-x", nullptr},
    {"./usr/share/xscreensaver/config/lumivortex-saver.xml", "-rw-r--r--", nullptr},
    {"./usr/share/applications/lumivortex-settings.desktop", "-rw-r--r--", nullptr},
    {"./usr/share/applications/screensavers/lumivortex-saver.desktop", "-rw-r--r--", nullptr},
    {"./usr/share/icons/hicolor/scalable/apps/lumivortex.svg", "-rw-r--r--", nullptr},
    {"./usr/share/icons/hicolor/48x48/apps/lumivortex.png", "-rw-r--r--", nullptr},
    {"./usr/share/metainfo/org.example.lumivortex.metainfo.xml", "-rw-r--r--", nullptr},
    {"./usr/share/lumivortex/lumivortex-idle.desktop", "-rw-r--r--", nullptr},
    {"./usr/share/man/man6/lumivortex.6.gz", "-rw-r--r--", nullptr},
    {"./usr/share/man/man6/lumivortex-saver.6.gz", "-rw-r--r--", nullptr},
    {"./usr/share/doc/lumivortex/copyright", "-rw-r--r--", nullptr},
    {"./usr/share/doc/lumivortex/changelog.gz", "-rw-r--r--", nullptr},
};

TEST(Package, HoldsExactlyTheProgramsAndTheirFilesOwnedByRoot)
{
    TempDir dir;
    std::string log;
    std::string deb = build_package(dir, &log);
    ASSERT_NE(deb, "") << log;

    std::string listing;
    ASSERT_EQ(run_command({"dpkg-deb", "-c", deb}, "", 30, &listing), 0) << listing;
    // Lines read "mode owner/group size date time path[ -> target]".
    std::set<std::string> seen;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path, arrow, target;
        fields >> mode >> owner >> size >> date >> time >> path >> arrow >> target;
        EXPECT_EQ(owner, "root/root") << line;
        if (mode[0] == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x") << line;
            continue;
        }
        seen.insert(path);
        const Entry* e = nullptr;
        for (const Entry& x : EXPECTED)
            if (path == x.path)
                e = &x;
        if (!e) {
            ADD_FAILURE() << "unexpected " << line;
            continue;
        }
        EXPECT_EQ(mode, e->mode) << line;
        EXPECT_EQ(target, e->link ? e->link : "") << line;
    }
    for (const Entry& e : EXPECTED)
        EXPECT_EQ(seen.count(e.path), 1u) << "missing " << e.path;

    std::string fields;
    ASSERT_EQ(run_command({"dpkg-deb", "-f", deb, "Package", "Version", "Depends", "Recommends"}, "", 30, &fields),
              0);
    // The GPU's libraries are loaded at run time, so no link names them.
    EXPECT_NE(fields.find("Recommends: libegl1, libgles2\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Package: lumivortex\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Version: " LUMIVORTEX_VERSION "\n"), std::string::npos) << fields;
    // Found by dpkg-shlibdeps from what the programs link.
    for (const char* library : {"libc6", "liballegro4.4", "libloadpng4.4", "libjpgalleg4.4", "libgtk-3-0", "libx11-6",
                                "libgtk-layer-shell0", "libwayland-client0"})
        EXPECT_NE(fields.find(library), std::string::npos) << library << " in " << fields;
}

TEST(Package, InstallsRunsWithoutADisplayAndRemovesWithoutTrace)
{
    TempDir dir;
    std::string log;
    std::string deb = build_package(dir, &log);
    ASSERT_NE(deb, "") << log;

    TempDir root;
    for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers", "var/log"})
        fs::create_directories(root.file(d));
    root.write("var/lib/dpkg/status", "");
    std::string out;
    ASSERT_EQ(dpkg_in_root(root.path, {"-i", deb}, &out), 0) << out;

    EXPECT_TRUE(fs::equivalent(root.file("usr/bin/lumivortex-saver"),
                               root.file("usr/libexec/xscreensaver/lumivortex-saver")));
    out.clear();
    EXPECT_EQ(run_command({root.file("usr/bin/lumivortex"), "--help"}, "", 10, &out), 0);
    EXPECT_NE(out.find("Usage: lumivortex"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(run_command({root.file("usr/bin/lumivortex-saver"), "--version"}, "", 10, &out), 0);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "lumivortex-saver " LUMIVORTEX_VERSION "\n") << out;

    // MATE's and Xfce's screen savers list the hack by this entry, in the
    // form of XScreenSaver's own hacks; its programs exist in the package.
    std::map<std::string, std::string> entry =
        desktop_entry(root.read("usr/share/applications/screensavers/lumivortex-saver.desktop"));
    const std::pair<const char*, const char*> keys[] = {
        {"Type", "Application"},
        {"Name", "Lumivortex"},
        {"Exec", "/usr/libexec/xscreensaver/lumivortex-saver --root"},
        {"TryExec", "/usr/libexec/xscreensaver/lumivortex-saver"},
        {"Categories", "Screensaver;"},
        {"OnlyShowIn", "MATE;XFCE;"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(entry[key.first], key.second) << key.first;
    EXPECT_NE(entry["Comment"], "");
    EXPECT_EQ(access(root.file(entry["TryExec"].substr(1)).c_str(), X_OK), 0) << entry["TryExec"];

    // man reports roff problems on its standard error; the page itself is thrown away.
    for (const char* page : {"lumivortex.6.gz", "lumivortex-saver.6.gz"}) {
        std::string warnings;
        std::string file = root.file(std::string("usr/share/man/man6/") + page);
        EXPECT_EQ(run_command({"sh", "-c", "man --warnings -l \"$1\" 2>&1 >/dev/null", "sh", file}, "", 30,
                              &warnings),
                  0)
            << page;
        EXPECT_EQ(warnings, "") << page;
    }

    out.clear();
    ASSERT_EQ(dpkg_in_root(root.path, {"--purge", "lumivortex"}, &out), 0) << out;
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root.path)) {
        std::string rel = fs::relative(e.path(), root.path).string();
        if (rel.rfind("var", 0) != 0)
            left.push_back(rel);
    }
    EXPECT_TRUE(left.empty()) << left.front() << " and " << left.size() - 1 << " more";
}

// The text between the first <tag ...> and its </tag>, from `from` on; "" when absent.
std::string element(const std::string& xml, const std::string& tag, size_t from = 0)
{
    size_t open = xml.find("<" + tag, from);
    if (open == std::string::npos)
        return "";
    size_t start = xml.find('>', open) + 1;
    size_t end = xml.find("</" + tag + ">", start);
    return end == std::string::npos ? "" : xml.substr(start, end - start);
}

// The lines of a validator's report of the kinds `marks`: a line begins
// with its kind ("W: ...") or has it after the file's name ("x.desktop: error: ...").
std::string lines_marked(const std::string& report, std::initializer_list<std::string> marks)
{
    std::string found;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        for (const std::string& m : marks)
            if (line.rfind(m, 0) == 0 || line.find(": " + m) != std::string::npos)
                found += line + "\n";
    return found;
}

// Software centres and menus read these files: each must pass its validator
// without a warning, and the AppStream data must name what the package holds.
TEST(Package, MetadataPassesTheValidators)
{
    TempDir dir;
    std::string log;
    std::string deb = build_package(dir, &log);
    ASSERT_NE(deb, "") << log;
    TempDir root;
    ASSERT_EQ(run_command({"dpkg-deb", "-x", deb, root.path}, "", 60, &log), 0) << log;

    std::vector<std::string> metainfo, desktop;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root.path)) {
        std::string name = e.path().filename().string();
        const std::string suffix = ".metainfo.xml";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            metainfo.push_back(e.path().string());
        else if (e.path().extension() == ".desktop")
            desktop.push_back(e.path().string());
    }
    ASSERT_EQ(metainfo.size(), 1u);
    EXPECT_EQ(desktop.size(), 3u);

    // AppStream names the file after the component's id, and the launchable
    // after a desktop file in the package's menu folder.
    std::string xml = root.read(fs::relative(metainfo[0], root.path).string());
    std::string id = element(xml, "id");
    EXPECT_EQ(fs::path(metainfo[0]).filename().string(), id + ".metainfo.xml");
    std::string launchable = element(xml, "launchable");
    EXPECT_TRUE(fs::is_regular_file(root.file("usr/share/applications/" + launchable))) << launchable;
    // The newest release first, and it is this version.
    size_t release = xml.find("<release ");
    ASSERT_NE(release, std::string::npos);
    std::string newest = xml.substr(release, xml.find('>', release) - release);
    EXPECT_NE(newest.find("version=\"" LUMIVORTEX_VERSION "\""), std::string::npos) << newest;

    std::vector<std::string> missing;
    if (have_program("appstreamcli")) {
        std::string report;
        EXPECT_EQ(run_command({"appstreamcli", "validate", "--no-net", metainfo[0]}, "", 60, &report), 0) << report;
        EXPECT_EQ(lines_marked(report, {"E:", "W:"}), "") << report;
    } else {
        missing.push_back("appstreamcli (Debian package appstream)");
    }
    if (have_program("desktop-file-validate")) {
        for (const std::string& file : desktop) {
            std::string report;
            EXPECT_EQ(run_command({"desktop-file-validate", file}, "", 30, &report), 0) << report;
            // Hints are no fault: XScreenSaver's hacks list themselves in no main category.
            EXPECT_EQ(lines_marked(report, {"error:", "warning:"}), "") << report;
        }
    } else {
        missing.push_back("desktop-file-validate (Debian package desktop-file-utils)");
    }
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing.front() << (missing.size() > 1 ? " and " + missing.back() : "");
}

}  // namespace
