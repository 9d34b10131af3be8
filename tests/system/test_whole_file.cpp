// Reading a regular file whole: sizes around the limit and the read size,
// and the things in a file's place that must be turned away without a wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "system/whole_file.h"
#include "temp_dir.h"

namespace {

std::string pattern(size_t size)
{
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++)
        text[i] = (char)(i * 131 + i / 251);
    return text;
}

}  // namespace

TEST(WholeFile, ReadsWithinTheLimitAndNothingElse)
{
    TempDir dir;
    dir.write("empty", "");
    dir.write("small", "abc\n");
    dir.write("long", pattern(300000));  // several reads' worth
    dir.write("at_limit", pattern(1000));
    dir.write("over_limit", pattern(1001));
    symlink("long", dir.file("link").c_str());
    mkdir(dir.file("folder").c_str(), 0700);
    mkfifo(dir.file("fifo").c_str(), 0600);

    const struct {
        const char* name;
        size_t limit;
        WholeFileStatus status;
        std::string text;
    } cases[] = {
        {"empty", 1000, WholeFileRead, ""},
        {"small", 1000, WholeFileRead, "abc\n"},
        {"long", WHOLE_FILE_NO_LIMIT, WholeFileRead, pattern(300000)},
        {"long", 300000, WholeFileRead, pattern(300000)},
        {"long", 299999, WholeFileTooLarge, ""},
        {"link", WHOLE_FILE_NO_LIMIT, WholeFileRead, pattern(300000)},
        {"at_limit", 1000, WholeFileRead, pattern(1000)},
        {"over_limit", 1000, WholeFileTooLarge, ""},
        {"empty", 0, WholeFileRead, ""},
        {"small", 0, WholeFileTooLarge, ""},
        {"missing", 1000, WholeFileMissing, ""},
        {"folder", 1000, WholeFileNotRegular, ""},
        {"fifo", 1000, WholeFileNotRegular, ""},  // and no wait for a writer
        {"small/below", 1000, WholeFileOpenFailed, ""},
    };
    for (const auto& c : cases) {
        std::string text = "left over";
        EXPECT_EQ(read_whole_file(dir.file(c.name).c_str(), c.limit, &text), c.status)
            << c.name << " within " << c.limit;
        EXPECT_EQ(text, c.text) << c.name << " within " << c.limit;
    }
}

TEST(WholeFile, ReadsFromAnOpenDescriptor)
{
    TempDir dir;
    dir.write("long", pattern(200000));
    int fd = open(dir.file("long").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string text;
    EXPECT_EQ(read_whole_fd(fd, WHOLE_FILE_NO_LIMIT, &text), WholeFileRead);
    EXPECT_EQ(text, pattern(200000));
    close(fd);

    // A pipe is turned away before a read that would wait.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(read_whole_fd(ends[0], 1000, &text), WholeFileNotRegular);
    EXPECT_EQ(text, "");
    close(ends[0]);
    close(ends[1]);
}
