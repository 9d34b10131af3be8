// The program's entry: the arguments, joined, name the role.
#include <cstdio>
#include <string>

#include "lumivortex_version.h"
#include "run/stage_times.h"
#include "shell/entry.h"
#include "shell/info_request.h"
#include "shell/saver_desktop.h"

int main(int argc, char** argv)
{
    mark_process_start();
    switch (info_request(argc - 1, argv + 1)) {
    case HelpRequest:
        fputs(LUMIVORTEX_USAGE, stdout);
        return 0;
    case VersionRequest:
        printf("lumivortex %s\n", LUMIVORTEX_VERSION);
        return 0;
    case NoInfoRequest:
        break;
    }

    // A wallpaper file that does not load is passed over, not an error screen.
    use_loading_wallpaper_test();

    std::string command_line;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            command_line += ' ';
        command_line += argv[i];
    }
    size_t start = command_line.find_first_not_of(' ');
    command_line.erase(0, start == std::string::npos ? command_line.size() : start);
    return run_role(command_line.c_str());
}
