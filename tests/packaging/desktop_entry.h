// Reading a desktop file's entry, for the tests of the files we ship.
#pragma once

#include <map>
#include <sstream>
#include <string>

// The keys of a desktop file's [Desktop Entry] group.
inline std::map<std::string, std::string> desktop_entry(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line, group;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[')
            group = line;
        size_t equals = line.find('=');
        if (group == "[Desktop Entry]" && equals != std::string::npos && line[0] != '#')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}
