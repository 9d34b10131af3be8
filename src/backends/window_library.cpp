// The shared start and end of the window and Wayland roles.
#include "backends/window_library.h"

#include <allegro.h>

#include "settings/settings.h"

#include "backends/run_priority.h"
#include "display/library_start.h"
#include "run/stage_times.h"
#include "system/termination_signals.h"
#include "x11/window_frame.h"

bool start_window_library(const RunSettings& settings, void (*on_termination)())
{
    // The hold spans the library's start and the installing of our handlers, so each return from
    // here on must end it.
    SignalHold hold = hold_termination_signals();
    // Settings from any other source than an INI file give the library no configuration: null.
    if (!start_library(false, true, settings.source == SettingsSource::IniFile ? settings.settings : nullptr)) {
        end_signal_hold(hold);
        return false;
    }
    if (settings.adjust)
        settings.adjust(settings.adjust_context, settings.settings);
    catch_termination_signals(on_termination);
    end_signal_hold(hold);
    set_palette(default_palette);
    use_window_pixel_layout();
    mark_stage("library start");
    return true;
}

bool lower_priority_if_asked(const Settings* settings)
{
    if (!settings->UseIdlePriorityClass)
        return false;
    lower_priority();
    return true;
}

void end_window_library(bool lowered)
{
    // Pass what lower_priority_if_asked returned, so that a priority left alone is not restored.
    if (lowered)
        restore_priority();
    release_termination_signals();
    allegro_exit();
}
