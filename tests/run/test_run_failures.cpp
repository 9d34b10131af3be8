// Why a run cannot be built, as the run core returns it: the kind, the line
// every role prints and the full screen's error-screen text, for the files a
// run reads; no role draws anything of it itself.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "run/run_lifecycle.h"
#include "temp_dir.h"

namespace {

// Tries to build a run from each file that cannot be used and compares the failure that comes back
// with the expected kind and texts. A row of the table picks a missing file, a short text or an
// oversized file, whose path goes into the settings as the image or the palette. That path is
// known only once the temporary folder exists, so the expected texts hold a placeholder that
// with_file fills in. Each row has its own folder, settings and run; the rows share nothing but
// the Allegro installation.
enum class Fixture { None, Text, Huge };

struct FailureCase {
    const char* name;
    bool palette;  // the file is the palette's, else the image's
    Fixture fixture;
    RunFailureKind kind;
    const char* line;    // "{file}" stands for the file's path
    const char* screen;
};

const FailureCase CASES[] = {
    {"missing image", false, Fixture::None, RunFailureKind::ImageFileMissing,
     "image file '{file}': No such file or directory", "ERROR: {file}: This file does not exist!"},
    {"image that is no picture", false, Fixture::Text, RunFailureKind::ImageFileUnreadable,
     "image file '{file}': not a picture Allegro can read", "ERROR: {file}: Couldn't read the file!"},
    {"image too large to read", false, Fixture::Huge, RunFailureKind::ImageFileUnreadable,
     "image file '{file}': larger than 256 MiB, the most that is read", "ERROR: {file}: Couldn't read the file!"},
    {"missing palette", true, Fixture::None, RunFailureKind::PaletteFileMissing,
     "palette file '{file}': No such file or directory", "ERROR: {file}: This file does not exist!"},
    {"palette that is no picture", true, Fixture::Text, RunFailureKind::PaletteFileUnreadable,
     "palette file '{file}': not a picture Allegro can read", "ERROR: {file}: Couldn't read the file!"},
};

// Replaces each "{file}", six characters long. The search goes on behind the inserted path, so a
// path that held "{file}" itself could not keep the loop running for ever.
std::string with_file(std::string text, const std::string& file)
{
    size_t at = text.find("{file}");
    while (at != std::string::npos) {
        text.replace(at, 6, file);
        at = text.find("{file}", at + file.size());
    }
    return text;
}

class RunFailures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_F(RunFailures, EachFileTroubleComesBackAsAReasonAndNothingStaysBuilt)
{
    for (const FailureCase& c : CASES) {
        TempDir dir;
        std::string file = dir.file(c.palette ? "colours.pcx" : "picture.png");
        if (c.fixture == Fixture::Text)
            dir.write(c.palette ? "colours.pcx" : "picture.png", "this is text, not a picture\n");
        if (c.fixture == Fixture::Huge) {
            // Sparse: its size alone is read.
            int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            // 257 MiB is one more than the 256 MiB named in the expected line, so the size alone
            // must make the read fail.
            ASSERT_EQ(ftruncate(fd, (257L << 20)), 0);
            close(fd);
        }
        Settings s;
        construct_settings(&s);
        assign_settings(&s, &default_settings);
        if (c.palette) {
            // Without an image, the reported kind cannot come from an image file, only from the
            // palette under test.
            s.ImageSource = NoImage;
            s.PaletteSource = CustomPalette;
            snprintf(s.ExternalPaletteFileName, sizeof s.ExternalPaletteFileName, "%s", file.c_str());
        } else {
            s.ImageSource = ImageFile;
            snprintf(s.ImageFileName, sizeof s.ImageFileName, "%s", file.c_str());
        }
        PlasmaRun* run = begin_run(&s, memory_target(), RealTimePacing, 0);
        // A failed build still leaves the run in place: its failure is read below, and end_run
        // must still be called for it.
        EXPECT_EQ(reshape_run(run, 64, 48), Reshaped::Failed) << c.name;
        EXPECT_EQ(run->failure.kind, c.kind) << c.name;
        EXPECT_EQ(run->failure.line, with_file(c.line, file)) << c.name;
        EXPECT_EQ(run->failure.screen_text, with_file(c.screen, file)) << c.name;
        EXPECT_FALSE(run->built) << c.name;
        EXPECT_EQ(run->display.draw_target, nullptr) << c.name;
        end_run(run);
    }
}

}  // namespace
