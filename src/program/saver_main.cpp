// lumivortex-saver: the entry point for X11 screen-saver hosts and Wayland.
#include <cstdio>

#include "run/stage_times.h"
#include "program/idle_role.h"
#include "program/info_request.h"
#include "program/saver_desktop.h"
#include "program/saver_options.h"
#include "program/saver_role.h"

int main(int argc, char** argv)
{
    mark_process_start();
    SaverOptions options = parse_saver_options(argc - 1, argv + 1);
    if (!options.error.empty()) {
        // Two short lines, as GNU programs write them: hosts show stderr.
        fputs(bad_arguments_text("lumivortex-saver", options.error).c_str(), stderr);
        return BAD_ARGUMENTS_STATUS;
    }
    if (options.help) {
        fputs(SAVER_USAGE, stdout);
        return 0;
    }
    if (options.version) {
        fputs(version_text("lumivortex-saver").c_str(), stdout);
        return 0;
    }
    // A host shows no error screen: a wallpaper that does not load is passed over.
    use_loading_wallpaper_test();
    if (options.idle_seconds)
        return run_idle(options);
    return run_saver(options);
}
