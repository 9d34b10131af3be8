#include "settings/ini_text_guard.h"

#include <allegro.h>
#include <cstdio>

#include "system/whole_file.h"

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

// Allegro's line reader grows its line buffer (256 bytes, then doubled) only
// when the next character would start at its last byte. A multi-byte
// character that starts earlier and ends past 256, 512, ... bytes, or a line
// that ends exactly there, is written past the buffer.
bool line_overflows_reader(const char* line, size_t len)
{
    const unsigned char* p = (const unsigned char*)line;
    size_t size = 256;
    for (size_t at = 0; at < len;) {
        size_t width = sequence_length(p + at, len - at);
        if (width == 0)
            width = 1;
        if (at >= size - 1)
            size *= 2;
        if (at + width > size)
            return true;
        at += width;
    }
    return len >= size;  // the terminating zero
}

// The line as the reader can take it: leading spaces, which it skips before
// a name, move every character off the buffer's ends. A comment line keeps
// them. Should no shift do, its multi-byte characters become '?'.
void append_readable_line(std::string* out, const char* line, size_t len)
{
    if (!line_overflows_reader(line, len)) {
        out->append(line, len);
        return;
    }
    std::string padded(line, len);
    for (int pad = 1; pad < 8; pad++) {
        padded.insert(0, 1, ' ');
        if (!line_overflows_reader(padded.data(), padded.size())) {
            *out += padded;
            return;
        }
    }
    const unsigned char* p = (const unsigned char*)line;
    for (size_t at = 0; at < len;) {
        size_t width = sequence_length(p + at, len - at);
        *out += width > 1 ? '?' : line[at];
        at += width > 1 ? width : 1;
    }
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

std::string config_text_for_reader(const char* data, size_t size)
{
    std::string text = repaired_utf8(data, size);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        append_readable_line(&out, text.data() + start, end - start);
        size_t next = text.find_first_not_of("\r\n", end);
        if (next == std::string::npos)
            next = text.size();
        out.append(text, end, next - end);
        start = next;
    }
    return out;
}

void select_config_safely(const char* path, bool repair_file)
{
    std::string text;
    switch (read_whole_file(path, WHOLE_FILE_NO_LIMIT, &text)) {
    case WholeFileMissing:
        set_config_file(path);
        return;
    case WholeFileRead:
        break;
    default:
        set_config_data("", 0);
        return;
    }
    std::string repaired = config_text_for_reader(text.data(), text.size());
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
