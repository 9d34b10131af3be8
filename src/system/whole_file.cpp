// Reading a regular file whole into memory, within a size limit.
#include "system/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t FIRST_ROOM = 65536;

// The size the buffer grows to from `used`, never past `cap`.
size_t grown_size(size_t used, size_t cap)
{
    size_t step = std::max(used, FIRST_ROOM);
    return cap - used < step ? cap : used + step;
}

WholeFileStatus read_regular_fd(int fd, size_t limit, std::string* text)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return WholeFileOpenFailed;
    if (!S_ISREG(st.st_mode))
        return WholeFileNotRegular;
    if ((uintmax_t)st.st_size > limit)
        return WholeFileTooLarge;
    // One byte more than the limit shows a file over it, announced or not;
    // one more than announced, a file that grew meanwhile.
    size_t cap = limit == WHOLE_FILE_NO_LIMIT ? limit : limit + 1;
    size_t used = 0;
    text->resize(std::min((size_t)st.st_size + 1, cap));
    for (;;) {
        if (used == text->size()) {
            if (used > limit)
                break;
            text->resize(grown_size(used, cap));
        }
        ssize_t n = read(fd, &(*text)[used], text->size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            text->resize(used);
            return WholeFileReadFailed;
        }
        if (n == 0)
            break;
        used += (size_t)n;
    }
    if (used > limit) {
        text->clear();
        return WholeFileTooLarge;
    }
    text->resize(used);
    return WholeFileRead;
}

}  // namespace

WholeFileStatus read_whole_fd(int fd, size_t limit, std::string* text)
{
    text->clear();
    try {
        return read_regular_fd(fd, limit, text);
    } catch (const std::bad_alloc&) {
        text->clear();
        return WholeFileReadFailed;
    }
}

WholeFileStatus read_whole_file(const char* path, size_t limit, std::string* text)
{
    text->clear();
    // Looked at before it is opened: opening some devices does something.
    struct stat st;
    if (stat(path, &st) != 0)
        return errno == ENOENT ? WholeFileMissing : WholeFileOpenFailed;
    if (!S_ISREG(st.st_mode))
        return WholeFileNotRegular;
    // O_NONBLOCK: should a FIFO take the file's place meanwhile, the open
    // does not wait for a writer; fstat then turns it away.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return WholeFileOpenFailed;
    WholeFileStatus status = read_whole_fd(fd, limit, text);
    close(fd);
    return status;
}
