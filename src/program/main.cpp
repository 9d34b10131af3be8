// The program's entry: the arguments name the role, in the hosts' form or as
// GNU long options.
#include <cstdio>

#include "run/stage_times.h"
#include "program/entry.h"
#include "program/info_request.h"
#include "program/saver_desktop.h"

int main(int argc, char** argv)
{
    mark_process_start();
    ProgramArguments arguments = read_arguments(argc - 1, argv + 1);
    switch (arguments.request) {
    case HelpRequest:
        fputs(LUMIVORTEX_USAGE, stdout);
        return 0;
    case VersionRequest:
        fputs(version_text("lumivortex").c_str(), stdout);
        return 0;
    case BadArguments:
        fputs(bad_arguments_text("lumivortex", arguments.error).c_str(), stderr);
        return BAD_ARGUMENTS_STATUS;
    case NoInfoRequest:
        break;
    }

    // A wallpaper file that does not load is passed over, not an error screen.
    use_loading_wallpaper_test();
    return run_role(arguments.command_line.c_str());
}
