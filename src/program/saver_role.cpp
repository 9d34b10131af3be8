// lumivortex-saver's run: which window, which desktop picture, then the
// window run until the host ends it.
#include "program/saver_role.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/live_settings.h"
#include "program/entry.h"
#include "program/saver_desktop.h"
#include "backends/wayland_run.h"
#include "backends/window_library.h"
#include "backends/window_run.h"
#include "wayland/wayland_overlay.h"
#include "x11/target_window.h"
#include "x11/window_frame.h"

namespace {

// The window the host gave us, by the options and the environment.
unsigned long host_window(const SaverOptions& options)
{
    if (options.target == SaverIntoWindowId)
        return options.window_id;
    unsigned long id = 0;
    if (parse_window_id(getenv("XSCREENSAVER_WINDOW"), &id))
        return id;
    return x_root_window();
}

}  // namespace

int run_saver(const SaverOptions& options)
{
    bool own_window = options.target == SaverOwnWindow;
    if (options.target == SaverOnWayland)
        return run_wayland(WaylandStart{WaylandSurfaces::Overlays, saver_run_settings(options, &live_settings),
                                        "lumivortex-saver", false});
    unsigned long root = x_root_window();
    // A Wayland session without XWayland: an ordinary window there.
    if (own_window && !root && in_wayland_session())
        return run_wayland(WaylandStart{WaylandSurfaces::Window, saver_run_settings(options, &live_settings),
                                        "lumivortex-saver", false});
    unsigned long target = own_window ? root : host_window(options);
    int width = 0, height = 0;
    if (!target || !x_window_size(target, &width, &height)) {
        fprintf(stderr, "lumivortex-saver: no X display or no such window\n");
        return 1;
    }
    if (own_window)
        own_window_size(width, height, &width, &height);

    if (!start_window_library(saver_run_settings(options, &live_settings), end_window_run_soon)) {
        fprintf(stderr, "lumivortex-saver: Allegro did not start\n");
        return 1;
    }
    bool lowered = lower_priority_if_asked(&live_settings);

    // A host has covered the screen by now, so the desktop has to come from
    // elsewhere; the screen itself is read only for the real root and for a
    // window of our own, before it is mapped.
    bool under_host = !own_window && target != root;
    bool desktop_under_host = under_host && live_settings.ImageSource == Desktop;
    HostDesktop desktop = HostScreenshot;
    std::string wallpaper;
    if (desktop_under_host)
        desktop = choose_host_desktop(target, &live_settings, &wallpaper);

    WindowRunStart start{&live_settings, own_window ? ApplicationWindow : ForeignWindow, target, "Lumivortex", width, height,
                         RealTimePacing};
    WindowRun saver{};
    WindowRunStartResult started = init_window_run(&saver, start);
    if (started == WindowRunStartResult::PlasmaFailed && desktop_under_host && desktop != HostBuiltIn) {
        // The screenshot or the wallpaper went away meanwhile: never black.
        free_window_run(&saver);
        desktop = HostBuiltIn;
        live_settings.ImageSource = BuiltInImage;
        started = init_window_run(&saver, start);
    }
    if (desktop_under_host)
        fprintf(stderr, "%s\n", host_desktop_message(desktop, wallpaper).c_str());

    int result = 1;
    switch (started) {
    case WindowRunStartResult::PlasmaFailed:
        print_run_failure(saver.failure);
        break;
    case WindowRunStartResult::WindowFailed:
        fprintf(stderr, "lumivortex-saver: could not use the window\n");
        break;
    case WindowRunStartResult::Started:
        result = run_window_loop(&saver);
        break;
    }
    free_window_run(&saver);
    end_window_library(lowered);
    return result;
}
