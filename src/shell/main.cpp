// Linux entry: the arguments become a Windows-style command line for WinMain.
#include <string>

#include "shell/entry.h"

int main(int argc, char** argv)
{
    std::string command_line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    size_t start = command_line.find_first_not_of(' ');
    command_line.erase(0, start == std::string::npos ? command_line.size() : start);
    return WinMain(nullptr, nullptr, command_line.c_str(), 0);
}
