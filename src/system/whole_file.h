// Reading a regular file whole into memory, within a size limit. Nothing but
// a regular file is read: a FIFO, a device or a folder is turned away before
// any read, and cannot block the open either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum WholeFileStatus {
    WholeFileRead,
    WholeFileMissing,     // nothing at the path
    WholeFileNotRegular,  // a folder, FIFO, device or socket
    WholeFileTooLarge,    // more than the limit, announced or read
    WholeFileOpenFailed,  // there, but it cannot be looked at or opened
    WholeFileReadFailed,  // a read failed; the text holds what came before it
};

const size_t WHOLE_FILE_NO_LIMIT = SIZE_MAX;

// The whole content of the regular file at `path`, symbolic links followed,
// at most `limit` bytes, into `text` (replaced).
WholeFileStatus read_whole_file(const char* path, size_t limit, std::string* text);

// The same from `fd`, open for reading; the caller closes it.
WholeFileStatus read_whole_fd(int fd, size_t limit, std::string* text);
