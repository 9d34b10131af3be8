// Wallpaper names and colours read out of the texts that hold them: file URIs, feh's script, colour values.
#include "desktop/wallpaper.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, so callers must check the
// sign before combining digits.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast matters: tolower is undefined for a negative char other than EOF, and these bytes
    // come from settings text.
    c = (char)tolower((unsigned char)c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Splits one line of a shell script into words, honouring the quoting that
// feh writes (single quotes, double quotes, backslashes). Stops at a comment.
std::vector<std::string> shell_words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from `word` being empty, so that a quoted empty argument still counts as a word.
    bool in_word = false;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (c == '\'') {
            in_word = true;
            size_t end = line.find('\'', i + 1);
            if (end == std::string::npos)
                end = line.size();
            // Quoted pieces join the word in progress: 'it'\''s' is read as it, then an escaped
            // quote, then s, giving the single word it's. An unclosed quote runs to the end of the
            // line.
            word += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            in_word = true;
            for (i++; i < line.size() && line[i] != '"'; i++) {
                if (line[i] == '\\' && i + 1 < line.size())
                    i++;
                word += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            in_word = true;
            word += line[++i];
        } else if (isspace((unsigned char)c) || c == ';' || c == '&') {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '#' && !in_word) {
            break;
        } else {
            in_word = true;
            word += c;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

bool is_feh_command(const std::string& word)
{
    // Matches the bare name or a path ending in it, such as /usr/bin/feh.
    return word == "feh" || (word.size() > 4 && word.compare(word.size() - 4, 4, "/feh") == 0);
}

}  // namespace

std::string path_from_wallpaper_uri(const std::string& uri)
{
    std::string rest;
    if (uri.compare(0, 7, "file://") == 0) {
        rest = uri.substr(7);
        // Cutting 9 of the 10 matched characters keeps the slash that starts the path.
        if (rest.compare(0, 10, "localhost/") == 0)
            rest = rest.substr(9);
    } else if (!uri.empty() && uri[0] == '/') {
        // A plain path is returned undecoded, so a % in a file name survives.
        return uri;
    } else {
        return "";
    }
    // A host other than this one is not a local file.
    if (rest.empty() || rest[0] != '/')
        return "";
    std::string path;
    for (size_t i = 0; i < rest.size(); i++) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie within the text; a cut-off or malformed escape, or %00, which would
        // end a C string early, rejects the whole URI. %20 gives 2 * 16 + 0 = 32, a blank.
        int high = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
        int low = i + 2 < rest.size() ? hex_value(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return "";
        path += (char)(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string wallpaper_from_fehbg(const std::string& script)
{
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> words = shell_words(line);
        size_t i = 0;
        while (i < words.size() && !is_feh_command(words[i]))
            i++;
        // Starts after the command word; when there was none, `i` is already past the end and the
        // next line is tried.
        for (i++; i < words.size(); i++) {
            const std::string& w = words[i];
            // The options feh writes that take a value of their own.
            if (w == "--image-bg" || w == "-B" || w == "--geometry" || w == "-g" || w == "--output") {
                i++;
                continue;
            }
            if (!w.empty() && w[0] != '-')
                return w;
        }
    }
    return "";
}

bool parse_desktop_colour(const std::string& text, unsigned char* red, unsigned char* green,
                          unsigned char* blue)
{
    if (text.size() < 2 || text[0] != '#')
        return false;
    size_t digits = text.size() - 1;
    if (digits != 3 && digits != 6 && digits != 12)
        return false;
    // Every digit is checked before anything is stored, so a failure leaves the outputs untouched.
    for (size_t i = 1; i < text.size(); i++)
        if (hex_value(text[i]) < 0)
            return false;
    size_t per = digits / 3;
    unsigned char* out[3] = {red, green, blue};
    for (int c = 0; c < 3; c++) {
        const char* p = text.c_str() + 1 + c * per;
        // One digit is doubled (8 gives 8 * 17 = 136, or 0x88); of four, only the upper two count,
        // so ffff gives 255.
        int v = per == 1 ? hex_value(p[0]) * 17 : hex_value(p[0]) * 16 + hex_value(p[1]);
        *out[c] = (unsigned char)v;
    }
    return true;
}
