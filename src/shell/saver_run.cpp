#include "shell/saver_run.h"

#include <allegro.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "display/display_state.h"
#include "display/library_start.h"
#include "display/run_control.h"
#include "plasma/plasma_motion.h"
#include "plasma/plasma_state.h"
#include "platform/hdc_draw.h"
#include "platform/termination_signals.h"
#include "platform/window_layer.h"
#include "settings/settings.h"
#include "shell/entry.h"
#include "shell/frame.h"
#include "shell/run_setup.h"
#include "shell/saver_desktop.h"
#include "shell/screensaver_run.h"

namespace {

const char SAVER_CLASS_NAME[] = "lumivortex-saver";
const UINT SAVER_TIMER_ID = 1;
const UINT SAVER_TIMER_PERIOD_MS = 15;
// A pause longer than this (the host stopped us, the machine slept) moves
// the animation by this much only.
const double LONGEST_STEP_SECONDS = 0.25;
// X keysyms of the keys that end a window of our own.
const WPARAM KEY_ESCAPE = 0xff1b;
const WPARAM KEY_Q = 'q';

const int FRAME_TIMES = 128;

volatile sig_atomic_t stop_signal = 0;

struct SaverState {
    bool own_window;
    bool running;      // a run is set up for built_width x built_height
    int built_width, built_height;
    int wanted_width, wanted_height;
    double last_time;  // seconds, monotonic
    // Paints of the last second, for the overlay: a ring, so that frames
    // allocate nothing. The timer allows at most 100 paints a second.
    double frame_times[FRAME_TIMES];
    int first_frame, frame_count;
};

SaverState saver;

// Runs in signal context: it only sets the flag the timer message reads.
void on_stop_signal()
{
    stop_signal = 1;
}

double now_seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

bool start_saver_run(int width, int height)
{
    run_control.quit_requested = false;
    run_control.display_active = true;
    saver.running = start_run(false, width > 0 ? width : 1, height > 0 ? height : 1, 32);
    saver.built_width = width;
    saver.built_height = height;
    return saver.running;
}

void end_saver_run()
{
    if (saver.running)
        end_run(false);
    saver.running = false;
}

// The host resized the window (monitors came or went): the plasma is built
// again for the new size before the next frame.
bool follow_window_size()
{
    if (saver.running && saver.built_width == saver.wanted_width && saver.built_height == saver.wanted_height)
        return true;
    end_saver_run();
    return start_saver_run(saver.wanted_width, saver.wanted_height);
}

void count_frame()
{
    double now = now_seconds();
    while (saver.frame_count > 0 && saver.frame_times[saver.first_frame] < now - 1.0) {
        saver.first_frame = (saver.first_frame + 1) % FRAME_TIMES;
        saver.frame_count--;
    }
    if (saver.frame_count == FRAME_TIMES) {
        saver.first_frame = (saver.first_frame + 1) % FRAME_TIMES;
        saver.frame_count--;
    }
    saver.frame_times[(saver.first_frame + saver.frame_count) % FRAME_TIMES] = now;
    saver.frame_count++;
    fps_count = saver.frame_count;
}

LRESULT saver_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetTimer(window, SAVER_TIMER_ID, SAVER_TIMER_PERIOD_MS, nullptr);
        saver.last_time = now_seconds();
        return 0;
    case WM_TIMER: {
        if (stop_signal) {
            PostQuitMessage(0);
            return 0;
        }
        // Real time, in ticks of 1/60 s, so the motion has full-screen speed.
        double now = now_seconds();
        double elapsed = now - saver.last_time;
        saver.last_time = now;
        if (elapsed < 0)
            elapsed = 0;
        if (elapsed > LONGEST_STEP_SECONDS)
            elapsed = LONGEST_STEP_SECONDS;
        if (saver.running)
            advance_time((float)(elapsed * TIME_UNITS_PER_SECOND), display.refresh_rate);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_SIZE:
        saver.wanted_width = LOWORD(lparam);
        saver.wanted_height = HIWORD(lparam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (follow_window_size()) {
            draw_frame(WindowTarget);
            draw_to_hdc(dc, display.draw_target, 0, 0);
            count_frame();
        } else {
            PostQuitMessage(1);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_KEYDOWN:
        if (saver.own_window && (wparam == KEY_ESCAPE || wparam == KEY_Q))
            PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        KillTimer(window, SAVER_TIMER_ID);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// The window the host gave us, by the options and the environment.
HWND host_window(const SaverOptions& options)
{
    if (options.target == SaverIntoWindowId)
        return (HWND)options.window_id;
    unsigned long id = 0;
    if (parse_window_id(getenv("XSCREENSAVER_WINDOW"), &id))
        return (HWND)id;
    return GetDesktopWindow();
}

}  // namespace

int run_saver(const SaverOptions& options)
{
    saver = SaverState{};
    saver.own_window = options.target == SaverOwnWindow;

    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = saver_window_proc;
    window_class.lpszClassName = SAVER_CLASS_NAME;
    RegisterClassA(&window_class);

    HWND target = saver.own_window ? GetDesktopWindow() : host_window(options);
    RECT client;
    if (!target || !GetClientRect(target, &client)) {
        fprintf(stderr, "lumivortex-saver: no X display or no such window\n");
        return 1;
    }
    if (saver.own_window)
        own_window_size(client.right, client.bottom, &client.right, &client.bottom);

    if (!start_library(false, true, true)) {
        fprintf(stderr, "lumivortex-saver: Allegro did not start\n");
        return 1;
    }
    // After the library, whose own handlers would end the process at once.
    catch_termination_signals(on_stop_signal);

    set_palette(default_palette);
    use_gdi_layout_in_windows();
    if (options.show_fps)
        live_settings.DisplayStats = -1;
    bool lowered = live_settings.UseIdlePriorityClass != 0;
    if (lowered)
        lower_priority();

    // A host has covered the screen by now, so the desktop has to come from
    // elsewhere; the screen itself is read only for the real root and for a
    // window of our own, before it is mapped.
    bool under_host = !saver.own_window && target != GetDesktopWindow();
    bool desktop_under_host = under_host && live_settings.ImageSource == Desktop;
    HostDesktop desktop = HostScreenshot;
    std::string wallpaper;
    if (desktop_under_host)
        desktop = choose_host_desktop((unsigned long)target, &wallpaper);

    saver.wanted_width = client.right;
    saver.wanted_height = client.bottom;
    int result = 1;
    bool started = start_saver_run(client.right, client.bottom);
    if (!started && desktop_under_host && desktop != HostBuiltIn) {
        // The screenshot or the wallpaper went away meanwhile: never black.
        desktop = HostBuiltIn;
        live_settings.ImageSource = BuiltInImage;
        started = start_saver_run(client.right, client.bottom);
    }
    if (desktop_under_host)
        fprintf(stderr, "%s\n", host_desktop_message(desktop, wallpaper).c_str());
    if (!started) {
        fprintf(stderr, "lumivortex-saver: could not prepare the plasma (is the image file there?)\n");
    } else {
        HWND window;
        if (saver.own_window) {
            window = CreateWindowExA(0, SAVER_CLASS_NAME, "Lumivortex", WS_CHILD, 0, 0, client.right,
                                     client.bottom, target, nullptr, app_instance, nullptr);
            if (window) {
                make_application_window(window, "Lumivortex");
                ShowWindow(window, SW_SHOW);
            }
        } else {
            // Hosts expect their own window to be drawn into.
            window = adopt_window(target, SAVER_CLASS_NAME);
        }
        if (window) {
            MSG message{};
            while (GetMessageA(&message, 0, 0, 0)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            result = (int)message.wParam;
        } else {
            fprintf(stderr, "lumivortex-saver: could not use the window\n");
        }
    }
    end_saver_run();
    if (lowered)
        restore_priority();
    release_termination_signals();
    allegro_exit();
    return result;
}
