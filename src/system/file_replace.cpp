// Replacing a file through a new file beside it, fsync and rename.
#include "system/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/whole_file.h"

namespace {

const int MAX_LINK_DEPTH = 40;  // as the kernel's own limit
const int NAME_ATTEMPTS = 100;

// "a" gives ".", "/a" gives "/" and "/etc/a" gives "/etc", so the result can always be opened or
// put before a relative link.
std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, const std::string& text)
{
    size_t done = 0;
    // One write may take only part of the text, so each pass goes on from `done`; an interrupted
    // call is simply repeated.
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

// A descriptor of -1 and an empty name are skipped, so a second call does nothing.
void discard(FileReplacement* r)
{
    if (r->descriptor >= 0)
        close(r->descriptor);
    if (!r->temporary.empty())
        unlink(r->temporary.c_str());
    r->descriptor = -1;
    r->temporary.clear();
}

}  // namespace

std::string final_link_target(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < MAX_LINK_DEPTH; depth++) {
        char buffer[PATH_MAX];
        ssize_t n = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return current;  // not a link (or not there): this is the end
        std::string link(buffer, (size_t)n);
        // A link /a/b/c holding ../d becomes /a/b/../d; the kernel resolves the dots.
        current = link[0] == '/' ? link : folder_of(current) + "/" + link;
    }
    return current;
}

bool begin_file_replacement(const std::string& path, const std::string& text, FileReplacement* r)
{
    r->target = final_link_target(path);
    r->temporary.clear();
    r->descriptor = -1;

    struct stat old;
    bool existed = stat(r->target.c_str(), &old) == 0;
    // The permission bits are kept; a new file gets the umask's, as open() makes them.
    for (int attempt = 0; attempt < NAME_ATTEMPTS && r->descriptor < 0; attempt++) {
        char suffix[64];
        snprintf(suffix, sizeof suffix, ".new-%ld-%d", (long)getpid(), attempt);
        std::string name = r->target + suffix;
        // O_EXCL refuses a name that exists, even as a link, so a leftover file is not
        // overwritten: after .new-123-0 the loop tries .new-123-1. Being in the target's folder
        // lets rename replace it in one step.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            r->descriptor = fd;
            r->temporary = name;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (r->descriptor < 0)
        return false;
    // The umask trims the mode given to open (0666 under 022 becomes 0644), so the old bits are
    // set by fchmod, before any text is written.
    if ((existed && S_ISREG(old.st_mode) && fchmod(r->descriptor, old.st_mode & 07777) != 0) ||
        !write_all(r->descriptor, text)) {
        discard(r);
        return false;
    }
    return true;
}

bool commit_file_replacement(FileReplacement* r)
{
    if (r->descriptor < 0)
        return false;
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(r->descriptor) != 0 || close(r->descriptor) != 0) {
        r->descriptor = -1;
        discard(r);
        return false;
    }
    r->descriptor = -1;
    if (rename(r->temporary.c_str(), r->target.c_str()) != 0) {
        discard(r);
        return false;
    }
    // The temporary name is gone now; clearing it keeps a later abandon from unlinking anything.
    r->temporary.clear();
    // The rename itself reaches the disk with the folder.
    int folder = open(folder_of(r->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced, so a folder that cannot be opened or flushed does not make
    // the result false.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

void abandon_file_replacement(FileReplacement* r)
{
    discard(r);
}

bool read_regular_file(const std::string& path, std::string* text)
{
    return read_whole_file(path.c_str(), WHOLE_FILE_NO_LIMIT, text) == WholeFileRead;
}

bool read_file_to_replace(const std::string& path, std::string* text)
{
    std::string target = final_link_target(path);
    if (read_regular_file(target, text))
        return true;
    text->clear();
    struct stat st;
    // Only a missing name counts as empty. A file that exists but cannot be read gives false, so
    // the caller does not take its content for empty.
    return lstat(target.c_str(), &st) != 0 && errno == ENOENT;
}
