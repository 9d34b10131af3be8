// The roles of lumivortex: the hosts' command line read, and the role it names served.
#include "program/entry.h"

#include <allegro.h>
#include <cstdint>
#include <cstdlib>

#include "program/live_settings.h"
#include "dialog/settings_dialog.h"
#include "program/preview_role.h"
#include "backends/fullscreen_run.h"
#include "backends/single_instance.h"
#include "backends/wayland_run.h"
#include "wayland/wayland_overlay.h"
#include "x11/focus_window.h"

namespace {

// The dialog's "Test": a full-screen run with the settings being edited.
int run_test()
{
    // XWayland gives no real full screen: the outputs are covered instead.
    const RunSettings as_edited{&live_settings, SettingsSource::AsGiven, nullptr, nullptr};
    if (in_wayland_session())
        return run_wayland(WaylandStart{WaylandSurfaces::Overlays, as_edited, "lumivortex", true}) == 0 ? 0 : -1;
    return run_fullscreen(as_edited);
}

}  // namespace

CommandLine parse_command_line(const char* text)
{
    CommandLine c;
    const char* p = text;
    if (*p == '-' || *p == '/')
        p++;
    c.role = *p;
    c.handle_given = *p != '\0' && (p[1] == ' ' || p[1] == ':');
    // strtol reads what atoi reads, without its undefined overflow.
    c.window = c.handle_given ? (uint32_t)strtol(p + 2, nullptr, 10) : 0;
    return c;
}

Role role_of(const CommandLine& c)
{
    switch (utolower((unsigned char)c.role)) {
    case 'a':
        return PasswordRole;
    case 'c':
        return SettingsRole;
    case 'p':
        return PreviewRole;
    default:
        return FullScreenRole;
    }
}

int run_role(const char* command_line)
{
    CommandLine c = parse_command_line(command_line);
    unsigned long window = c.handle_given ? c.window : x_focus_window();

    construct_settings(&live_settings);

    int result = -1;
    switch (role_of(c)) {
    case PasswordRole:
        result = change_password(window);
        break;
    case SettingsRole:
        result = configure_settings(window, &live_settings, DialogHost{run_test});
        break;
    case PreviewRole:
        result = run_preview(window);
        break;
    case FullScreenRole:
        if (acquire_single_instance()) {
            // -1, as from the full-screen run, when it could not start.
            const RunSettings from_file{&live_settings, SettingsSource::IniFile, nullptr, nullptr};
            if (in_wayland_session())
                result = run_wayland(WaylandStart{WaylandSurfaces::Overlays, from_file, "lumivortex", false}) == 0 ? 0 : -1;
            else
                result = run_fullscreen(from_file);
            release_single_instance();
        } else {
            result = -1;
        }
        break;
    }
    return result;
}
