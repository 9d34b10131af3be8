// lumivortex-saver: the plasma drawn into a window that an X11 screen-saver
// host owns (or one of our own), for as long as the host wants it.
#pragma once

#include "program/saver_options.h"

// 0 after a normal end (SIGTERM, SIGINT, the window gone, or q / Escape /
// the close box in a window of our own); 1 when it could not start.
int run_saver(const SaverOptions& options);
