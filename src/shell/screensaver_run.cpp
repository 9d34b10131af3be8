#include "shell/screensaver_run.h"

#include <cstdio>

int fps_count = 0;

// Placeholder until the full-screen run lands.
int run_screensaver(bool, bool, bool)
{
    fprintf(stderr, "lumivortex: the full-screen run is not available yet\n");
    return -1;
}
