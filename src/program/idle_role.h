// lumivortex-saver --idle: a saver that starts itself. It sleeps until the
// user has been idle for the given time, covers the screens until input,
// and sleeps again, until SIGTERM or SIGINT.
#pragma once

#include "program/saver_options.h"

// 0 after a termination signal (or the session going away); 1 when there
// is no way to tell idleness here, with one line on stderr saying why.
int run_idle(const SaverOptions& options);
