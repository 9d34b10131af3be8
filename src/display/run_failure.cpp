// The reasons a run gives for not starting.
#include "display/run_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string file_line(const char* what, const char* name, const char* reason)
{
    return std::string(what) + " '" + name + "': " + reason;
}

// Tries the reasons in order: the error of stat itself, a wrong kind of file, then the leading
// dot; a name that passes them all gets the general line. stat follows symbolic links, so a link
// is judged by its target.
std::string missing_file_line(const char* what, const char* name)
{
    struct stat st;
    if (stat(name, &st) != 0)
        return file_line(what, name, strerror(errno));
    if (S_ISDIR(st.st_mode))
        return file_line(what, name, "a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return file_line(what, name, "not a regular file");
    // Allegro's exists() counts such a name as hidden, and a hidden file as none.
    const char* slash = strrchr(name, '/');
    // Only the last path component counts: "pics/.a.bmp" is caught, ".pics/a.bmp" is not.
    if ((slash ? slash[1] : name[0]) == '.')
        return file_line(what, name, "Allegro passes over files whose names begin with a dot");
    return file_line(what, name, "Allegro does not see it as a file");
}

// Opens the file instead of only asking about it, so that a refused permission shows up as the
// system's reason.
std::string unreadable_file_line(const char* what, const char* name, long most_bytes)
{
    // Without blocking: a FIFO would hold an ordinary open until a writer came.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return file_line(what, name, strerror(errno));
    struct stat st;
    // fstat looks at the descriptor just opened, not at the name again. The size test below relies
    // on st being filled, which holds whenever regular is true.
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular)
        return file_line(what, name, "not a regular file");
    if (st.st_size > most_bytes) {
        // The shift turns bytes into whole MiB, rounding down: 67108864 gives 64.
        std::string reason = "larger than " + std::to_string(most_bytes >> 20) + " MiB, the most that is read";
        return file_line(what, name, reason.c_str());
    }
    return file_line(what, name, "not a picture Allegro can read");
}

}  // namespace

RunFailure missing_file_failure(RunFailureKind kind, const char* what, const char* name)
{
    return RunFailure{kind, missing_file_line(what, name), std::string("ERROR: ") + name + ": This file does not exist!"};
}

RunFailure unreadable_file_failure(RunFailureKind kind, const char* what, const char* name, long most_bytes)
{
    return RunFailure{kind, unreadable_file_line(what, name, most_bytes),
                      std::string("ERROR: ") + name + ": Couldn't read the file!"};
}

RunFailure wallpaper_failure()
{
    return RunFailure{RunFailureKind::WallpaperUnreadable, "the wallpaper cannot be read", ""};
}

RunFailure preparation_failure()
{
    return RunFailure{RunFailureKind::NotPrepared, "could not prepare the plasma", ""};
}

void print_run_failure(const RunFailure& failure)
{
    // program_invocation_short_name is glibc's name of the program without its directory.
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.line.c_str());
}
