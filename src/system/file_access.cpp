// File-system questions: writable folders, private new ones, the configuration folder.
#include "system/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool directory_is_writable(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return access(path, W_OK | X_OK) == 0;
}

bool make_directories(const char* path)
{
    std::string p(path);
    for (size_t i = 1; i <= p.size(); i++) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool user_config_directory(char* out, int size)
{
    // Relative values are to be ignored, as the XDG base directory rules say.
    const char* xdg = getenv("XDG_CONFIG_HOME");
    int n;
    if (xdg && xdg[0] == '/') {
        n = snprintf(out, size, "%s", xdg);
    } else {
        const char* home = getenv("HOME");
        // Without $HOME (a host's stripped environment) the account's own home.
        if (!home || home[0] != '/') {
            const passwd* account = getpwuid(getuid());
            home = account ? account->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return false;
        n = snprintf(out, size, "%s/.config", home);
    }
    return n > 0 && n < size;
}
