// lumivortex-saver: the entry point for X11 screen-saver hosts.
#include <cstdio>

#include "lumivortex_version.h"
#include "shell/saver_options.h"
#include "shell/saver_run.h"

int main(int argc, char** argv)
{
    SaverOptions options = parse_saver_options(argc - 1, argv + 1);
    if (!options.error.empty()) {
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
    return run_saver(options);
}
