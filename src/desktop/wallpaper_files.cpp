// The wallpaper as the desktops' own settings files name it (Xfce, KDE
// Plasma, LXQt, nitrogen), read with tolerant parsers: a file of any content
// gives a name or nothing.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "desktop/wallpaper.h"
#include "system/whole_file.h"

namespace {

std::string trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && isspace((unsigned char)text[first]))
        first++;
    while (last > first && isspace((unsigned char)text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

// Calls `entry` (group, key, value) for every "key=value" line of an INI-style
// text. The group is the text between the outer brackets of the last group
// line. Lines without '=' and comments are passed over.
void for_each_ini_entry(const std::string& text,
                        const std::function<void(const std::string&, const std::string&, const std::string&)>& entry)
{
    std::string group;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            group = close == std::string::npos ? "" : line.substr(1, close - 1);
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        entry(group, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
}

// A value of Qt's INI files: quoted values lose their quotes and escapes.
std::string qt_value(const std::string& value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); i++) {
        if (value[i] == '\\' && i + 2 < value.size())
            i++;
        out += value[i];
    }
    return out;
}

// KDE's escapes: \s for a blank, \\, \t, \n.
std::string kde_value(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char c = value[++i];
        out += c == 's' ? ' ' : c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return out;
}

// The decoded value of an XML attribute, entities replaced.
std::string xml_text(const std::string& raw)
{
    static const struct {
        const char* name;
        char c;
    } ENTITIES[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        bool done = false;
        for (const auto& e : ENTITIES)
            if (raw.compare(i + 1, strlen(e.name), e.name) == 0) {
                out += e.c;
                i += strlen(e.name);
                done = true;
                break;
            }
        if (!done && raw.compare(i + 1, 1, "#") == 0) {
            size_t semi = raw.find(';', i);
            if (semi != std::string::npos && semi - i < 10) {
                bool hex = raw.compare(i + 2, 1, "x") == 0;
                long code = strtol(raw.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
                if (code > 0 && code < 128) {  // file names seldom need more
                    out += (char)code;
                    i = semi;
                    done = true;
                }
            }
        }
        if (!done)
            out += '&';
    }
    return out;
}

// One attribute of a tag's text, decoded; empty when absent.
std::string xml_attribute(const std::string& tag, const char* name)
{
    size_t n = strlen(name);
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !isspace((unsigned char)tag[at - 1]))
            continue;
        size_t p = at + n;
        while (p < tag.size() && isspace((unsigned char)tag[p]))
            p++;
        if (p >= tag.size() || tag[p] != '=')
            continue;
        p++;
        while (p < tag.size() && isspace((unsigned char)tag[p]))
            p++;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\''))
            continue;
        size_t close = tag.find(tag[p], p + 1);
        if (close == std::string::npos)
            return "";
        return xml_text(tag.substr(p + 1, close - p - 1));
    }
    return "";
}

// The number at the end of a property name ("workspace3" gives 3); a large
// number when there is none.
long trailing_number(const std::string& name)
{
    size_t p = name.size();
    while (p > 0 && isdigit((unsigned char)name[p - 1]))
        p--;
    if (p == name.size() || name.size() - p > 6)
        return 1000000;
    return atol(name.c_str() + p);
}

}  // namespace

std::string wallpaper_from_xfce_desktop(const std::string& xml)
{
    // Properties nest as backdrop / screenN / monitorNAME / workspaceN /
    // last-image. Monitors count in the order the file lists them.
    const size_t DEEPEST = 16;
    std::vector<std::string> open;
    std::vector<std::string> monitors;
    std::string best;
    size_t best_monitor = 0;
    long best_workspace = 0;
    size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        size_t end = xml.find('>', pos);
        if (end == std::string::npos)
            break;
        std::string tag = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (tag.compare(0, 9, "/property") == 0) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (tag.compare(0, 9, "property ") != 0 && tag.compare(0, 9, "property\t") != 0)
            continue;
        bool closed = !tag.empty() && tag.back() == '/';
        std::string name = xml_attribute(tag, "name");
        if (!closed) {
            if (open.size() >= DEEPEST)
                return "";  // not a file xfconf writes
            open.push_back(name);
            continue;
        }
        if (name != "last-image" || open.size() != 4 || open[0] != "backdrop" ||
            open[1].compare(0, 6, "screen") != 0 || open[2].compare(0, 7, "monitor") != 0 ||
            open[3].compare(0, 9, "workspace") != 0 || trailing_number(open[1]) != 0)
            continue;
        std::string value = xml_attribute(tag, "value");
        if (value.empty())
            continue;
        size_t monitor = std::find(monitors.begin(), monitors.end(), open[2]) - monitors.begin();
        if (monitor == monitors.size())
            monitors.push_back(open[2]);
        long workspace = trailing_number(open[3]);
        if (best.empty() || monitor < best_monitor || (monitor == best_monitor && workspace < best_workspace)) {
            best = value;
            best_monitor = monitor;
            best_workspace = workspace;
        }
    }
    return best;
}

std::string wallpaper_from_plasma_appletsrc(const std::string& text)
{
    // Containment number -> its keys, and its image wallpaper's Image.
    struct Containment {
        std::string plugin = "org.kde.image";  // Plasma's default when unset
        std::string last_screen;
        std::string image;
        size_t order = 0;
    };
    std::map<std::string, Containment> containments;
    size_t seen = 0;
    for_each_ini_entry(text, [&](const std::string& group, const std::string& raw_key, const std::string& value) {
        if (group.compare(0, 14, "Containments][") != 0)
            return;
        std::string rest = group.substr(14);
        size_t cut = rest.find(']');
        std::string number = rest.substr(0, cut);
        std::string inner = cut == std::string::npos ? "" : rest.substr(cut);
        // "Image[$e]" and the like: the key without its flags.
        std::string key = raw_key.substr(0, raw_key.find('['));
        auto found = containments.find(number);
        if (found == containments.end()) {
            found = containments.emplace(number, Containment{}).first;
            found->second.order = seen++;
        }
        Containment& c = found->second;
        if (inner.empty() && key == "wallpaperplugin")
            c.plugin = value;
        else if (inner.empty() && key == "lastScreen")
            c.last_screen = value;
        else if (inner == "][Wallpaper][org.kde.image][General" && key == "Image")
            c.image = kde_value(value);
    });
    // The desktop of the first screen first, then any other in file order.
    const Containment* best = nullptr;
    for (const auto& entry : containments) {
        const Containment& c = entry.second;
        if (c.image.empty() || c.plugin != "org.kde.image")
            continue;
        bool first_screen = c.last_screen == "0";
        bool best_first_screen = best && best->last_screen == "0";
        if (!best || (first_screen && !best_first_screen) ||
            (first_screen == best_first_screen && c.order < best->order))
            best = &c;
    }
    if (!best)
        return "";
    std::string image = best->image;
    if (image.compare(0, 7, "file://") == 0)
        return path_from_wallpaper_uri(image);
    return image;
}

std::string wallpaper_from_pcmanfm_qt(const std::string& text)
{
    std::string found;
    for_each_ini_entry(text, [&](const std::string& group, const std::string& key, const std::string& value) {
        if (found.empty() && group == "Desktop" && key == "Wallpaper")
            found = qt_value(value);
    });
    return found;
}

std::string wallpaper_from_nitrogen(const std::string& text)
{
    // One group per head: "xin_-1" stands for all of them.
    std::string all_heads, first;
    for_each_ini_entry(text, [&](const std::string& group, const std::string& key, const std::string& value) {
        if (key != "file" || value.empty())
            return;
        if (group == "xin_-1" && all_heads.empty())
            all_heads = value;
        if (first.empty())
            first = value;
    });
    return all_heads.empty() ? first : all_heads;
}

bool read_settings_file(const std::string& path, std::string* text)
{
    // A read cut short still gives what came before it.
    WholeFileStatus status = read_whole_file(path.c_str(), MAX_SETTINGS_FILE_BYTES, text);
    return status == WholeFileRead || status == WholeFileReadFailed;
}
