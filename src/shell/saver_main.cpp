// lumivortex-saver: the entry point for X11 screen-saver hosts.
#include <cstdio>

#include "lumivortex_version.h"
#include "run/stage_times.h"
#include "shell/idle_run.h"
#include "shell/saver_desktop.h"
#include "shell/saver_options.h"
#include "shell/saver_run.h"

int main(int argc, char** argv)
{
    mark_process_start();
    SaverOptions options = parse_saver_options(argc - 1, argv + 1);
    if (!options.error.empty()) {
        // A bad value says all there is to say in one line; hosts show it.
        if (options.bad_value)
            fprintf(stderr, "lumivortex-saver: %s\n", options.error.c_str());
        else
            fprintf(stderr, "lumivortex-saver: %s\n\n%s", options.error.c_str(), SAVER_USAGE);
        return 1;
    }
    if (options.help) {
        fputs(SAVER_USAGE, stdout);
        return 0;
    }
    if (options.version) {
        printf("lumivortex-saver %s\n", LUMIVORTEX_VERSION);
        return 0;
    }
    // A host shows no error screen: a wallpaper that does not load is passed over.
    use_loading_wallpaper_test();
    if (options.idle_seconds)
        return run_idle(options);
    return run_saver(options);
}
