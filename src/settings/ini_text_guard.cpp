#include "settings/ini_text_guard.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Length of the well-formed UTF-8 sequence at p (RFC 3629), or 0.
size_t sequence_length(const unsigned char* p, size_t n)
{
    unsigned c = p[0];
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned min;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4, min = 0x10000;
    else
        return 0;
    if (n < len)
        return 0;
    unsigned v = c & (0x7F >> len);
    for (size_t i = 1; i < len; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    return len;
}

enum FileKind { FileMissing, FileRegular, FileOther };

FileKind read_text(const char* path, std::string* text)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return errno == ENOENT ? FileMissing : FileOther;
    if (!S_ISREG(st.st_mode))
        return FileOther;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FileOther;
    FileKind kind = FileOther;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        kind = FileRegular;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                kind = FileOther;
            if (n <= 0)
                break;
            text->append(buffer, (size_t)n);
        }
    }
    close(fd);
    return kind;
}

}  // namespace

std::string repaired_utf8(const char* data, size_t size)
{
    const unsigned char* p = (const unsigned char*)data;
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        size_t len = sequence_length(p + i, size - i);
        if (len == 0) {
            out += '?';
            i++;
        } else {
            out.append(data + i, len);
            i += len;
        }
    }
    return out;
}

void select_config_safely(const char* path, bool repair_file)
{
    std::string text;
    switch (read_text(path, &text)) {
    case FileMissing:
        set_config_file(path);
        return;
    case FileOther:
        set_config_data("", 0);
        return;
    case FileRegular:
        break;
    }
    std::string repaired = repaired_utf8(text.data(), text.size());
    if (repaired == text) {
        set_config_file(path);
        return;
    }
    if (repair_file) {
        FILE* f = fopen(path, "wb");
        if (f) {
            bool written = fwrite(repaired.data(), 1, repaired.size(), f) == repaired.size();
            written = fclose(f) == 0 && written;
            if (written) {
                set_config_file(path);
                return;
            }
        }
    }
    set_config_data(repaired.data(), (int)repaired.size());
}
