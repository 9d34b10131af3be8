#include "shell/preview.h"

#include <cstdio>

// Placeholder until the preview lands.
int run_preview(HWND)
{
    fprintf(stderr, "lumivortex: the preview is not available yet\n");
    return -1;
}
