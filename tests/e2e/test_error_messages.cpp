// What a run that cannot start says: the full-screen error screen, as it
// always was, and one line on stderr naming the file (with the reason) or the
// mode; a window's run, which has no error screen, says the same line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fullscreen_run.h"

namespace {

const uint32_t MAGENTA = 0xFF00FF, BLACK = 0x000000;

enum Fixture { NoFile, NotAPicture, Fifo, Folder };

struct ErrorCase {
    const char* name;
    Fixture fixture;
    const char* file;    // made in the run's folder as `fixture` says
    const char* ini;     // "{dir}" stands for the run's folder
    const char* screen;  // the error screen's first line
    const char* line;    // all of stderr, without its newline
};

const ErrorCase CASES[] = {
    {"MissingImageFile", NoFile, "gone.png", "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = {dir}/gone.png\n",
     "ERROR: {dir}/gone.png: This file does not exist!",
     "lumivortex: image file '{dir}/gone.png': No such file or directory"},
    {"ImageFileThatIsNoPicture", NotAPicture, "noise.png",
     "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = {dir}/noise.png\n", "ERROR: {dir}/noise.png: Couldn't read the file!",
     "lumivortex: image file '{dir}/noise.png': not a picture Allegro can read"},
    {"ImageFileThatIsAFifo", Fifo, "pipe.png", "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = {dir}/pipe.png\n",
     "ERROR: {dir}/pipe.png: Couldn't read the file!", "lumivortex: image file '{dir}/pipe.png': not a regular file"},
    {"ImageFileThatIsAFolder", Folder, "folder.png",
     "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = {dir}/folder.png\n",
     "ERROR: {dir}/folder.png: This file does not exist!", "lumivortex: image file '{dir}/folder.png': a folder, not a file"},
    // Allegro's exists() takes such a file for hidden, and a hidden file for none.
    {"HiddenImageFile", NotAPicture, ".hidden.png",
     "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = {dir}/.hidden.png\n",
     "ERROR: {dir}/.hidden.png: This file does not exist!",
     "lumivortex: image file '{dir}/.hidden.png': Allegro passes over files whose names begin with a dot"},
    {"MissingPaletteFile", NoFile, "gone.pcx",
     "[IMAGESETTINGS]\nImageSource = 1\n[PLASMACOLOURSETTINGS]\nPaletteSource = 3\n"
     "ExternalPaletteFileName = {dir}/gone.pcx\n",
     "ERROR: {dir}/gone.pcx: This file does not exist!",
     "lumivortex: palette file '{dir}/gone.pcx': No such file or directory"},
    {"ImpossibleMode", NoFile, "",
     "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nImageResSource = 2\nImageCustomWidth = 100000\n"
     "ImageCustomHeight = 100000\nImageCustomBPP = 32\n",
     "ERROR! couldn't set the GFX mode we want - 100000 x 100000 @ 32BPP",
     "lumivortex: could not set the full-screen mode 100000 x 100000 at 32 bits per pixel (no X screen can have "
     "that size)"},
    // The driver's own reason, not one left from before.
    {"DepthNoDriverHas", NoFile, "",
     "[IMAGESETTINGS]\nImageSource = 1\n[RENDERINGSETTINGS]\nImageResSource = 2\nImageCustomWidth = 640\n"
     "ImageCustomHeight = 480\nImageCustomBPP = 12\n",
     "ERROR! couldn't set the GFX mode we want - 640 x 480 @ 12BPP",
     "lumivortex: could not set the full-screen mode 640 x 480 at 12 bits per pixel (Unsupported color depth)"},
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string in_folder(std::string text, const std::string& folder)
{
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, folder);
    return text;
}

void make_fixture(const TempDir& dir, const ErrorCase& c)
{
    std::string path = dir.file(c.file);
    switch (c.fixture) {
    case NoFile:
        break;
    case NotAPicture:
        dir.write(c.file, "this is text, not a picture\n");
        break;
    case Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Folder:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        break;
    }
}

class ErrorMessages : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorMessages, ScreenAndStderrNameTheTrouble)
{
    const ErrorCase& c = GetParam();
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_EXE);
    ASSERT_NO_FATAL_FAILURE(make_fixture(dir, c));
    // The normal scheduling class: an idle-class run may not show its screen in time on busy processors.
    dir.write("lumivort.ini", "[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n" + in_folder(c.ini, dir.path));
    TestProcess p;
    p.start({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + dir.file("stderr") + "\"", exe, "/s"}, x.display,
            {"XDG_RUNTIME_DIR=" + dir.path});

    std::string screen = in_folder(c.screen, dir.path);
    ASSERT_LE(screen.size(), 80u) << "wider than the error screen: a shorter TMPDIR is needed";
    ASSERT_TRUE(wait_until(20.0, [&] {
        return !p.running() || text_shown(capture_window(x.display), 0, 0, screen, MAGENTA, BLACK);
    })) << "no error screen";
    ASSERT_TRUE(p.running()) << "ended by itself, status " << p.status << "; stderr: " << dir.read("stderr");
    sleep_seconds(0.3);
    EXPECT_TRUE(p.running()) << "the error screen must wait for input";
    std::string line = in_folder(c.line, dir.path) + "\n";
    EXPECT_EQ(dir.read("stderr"), line);

    xdotool(x.display, {"key", "space"});
    ASSERT_TRUE(p.wait_for_exit(5.0));
    EXPECT_EQ(p.status, 255);
    EXPECT_EQ(dir.read("stderr"), line) << "one line, said once";
}

INSTANTIATE_TEST_SUITE_P(Runs, ErrorMessages, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The saver's window run has no error screen: the same line tells the host's
// log why nothing is drawn, and the library's own complaint about a mode it
// could never set stays away.
TEST(ErrorMessagesInAWindow, TheSaverSaysWhichFile)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    TempDir dir;
    std::string exe = dir.install_executable(LUMIVORTEX_SAVER_EXE);
    dir.write("lumivort.ini", "[IMAGESETTINGS]\nImageSource = 5\nImageFileName = " + dir.file("gone.png") + "\n");
    std::string out;
    EXPECT_EQ(run_command({exe, "--window"}, x.display, 20.0, &out), 1);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "lumivortex-saver: image file '" + dir.file("gone.png") + "': No such file or directory\n")
        << out;
    EXPECT_EQ(out.find("GFX_SAFE"), std::string::npos) << out;
}

}  // namespace
