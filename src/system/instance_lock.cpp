// The named lock files.
#include "system/instance_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder only this user can write, so nobody else can plant or hold our lock.
static bool is_private_directory(const char* path)
{
    struct stat st;
    // lstat looks at the name itself, so a symbolic link fails the directory test wherever it
    // leads.
    if (lstat(path, &st) != 0)
        return false;
    // 022 covers the write bits of group and others: mode 0755 passes, 0775 does not.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

bool instance_lock_directory(const char* program, char* out, int size)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && is_private_directory(runtime)) {
        int n = snprintf(out, size, "%s", runtime);
        return n > 0 && n < size;
    }
    int n = snprintf(out, size, "/tmp/%s-%u", program, (unsigned)geteuid());
    if (n <= 0 || n >= size)
        return false;
    // A folder left by an earlier run is fine here; the check below still decides on its owner and
    // mode.
    if (mkdir(out, 0700) != 0 && errno != EEXIST)
        return false;
    return is_private_directory(out);
}

InstanceLockState acquire_instance_lock(const char* program, const char* name, int* fd)
{
    char dir[512];
    if (!instance_lock_directory(program, dir, sizeof dir))
        return LockUnavailable;

    // The name becomes a file name: keep only safe characters.
    char file[768];
    int n = snprintf(file, sizeof file, "%s/", dir);
    // The margin of 8 leaves room for ".lock" and its terminator, so a long name is cut short.
    // Names that differ only in replaced characters, like a/b and a_b, share one lock.
    for (const char* p = name; *p && n < (int)sizeof file - 8; p++) {
        char c = *p;
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
        file[n++] = safe ? c : '_';
    }
    snprintf(file + n, sizeof file - n, ".lock");

    *fd = open(file, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (*fd < 0)
        return LockUnavailable;
    // The lock belongs to this opening of the file, so a second acquire in the same process is
    // refused too.
    return flock(*fd, LOCK_EX | LOCK_NB) == 0 ? LockTaken : LockHeldElsewhere;
}

bool release_instance_lock(int fd)
{
    return fd >= 0 && flock(fd, LOCK_UN) == 0;
}
