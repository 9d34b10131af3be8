// The live preview: the plasma in a child of a window given by its id.
#include "program/preview_role.h"

#include "program/live_settings.h"

#include <cstdlib>

#include "backends/window_library.h"
#include "backends/window_run.h"
#include "x11/window_frame.h"

const char PREVIEW_CLASS_NAME[] = "sspreview";
static const int NULL_PARENT_SIZE = 256;

int run_preview(unsigned long parent)
{
    int width = NULL_PARENT_SIZE;
    int height = NULL_PARENT_SIZE;
    // An id that is not a window (or no display at all) leaves nothing to
    // draw into: the same quiet end as a window that cannot be made.
    if (parent && !x_window_size(parent, &width, &height))
        return 0;

    if (!start_window_library(RunSettings{&live_settings, SettingsSource::IniFile, nullptr, nullptr},
                              end_window_run_soon))
        exit(0);

    WindowRun preview{};
    int result = 0;
    switch (init_window_run(&preview,
                            WindowRunStart{&live_settings, ChildOfWindow, parent, PREVIEW_CLASS_NAME, width, height,
                                           PreviewPacing})) {
    case WindowRunStartResult::PlasmaFailed:
        print_run_failure(preview.failure);
        free_window_run(&preview);
        end_window_library(false);
        exit(0);
    case WindowRunStartResult::WindowFailed:
        break;
    case WindowRunStartResult::Started:
        result = run_window_loop(&preview);
        break;
    }
    free_window_run(&preview);
    end_window_library(false);
    return result;
}
