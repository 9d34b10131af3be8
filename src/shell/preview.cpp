#include "shell/preview.h"

#include <allegro.h>
#include <cstdlib>

#include "display/display_state.h"
#include "display/library_start.h"
#include "display/run_control.h"
#include "plasma/plasma_motion.h"
#include "platform/hdc_draw.h"
#include "platform/window_layer.h"
#include "shell/entry.h"
#include "shell/frame.h"
#include "shell/run_setup.h"

static const char PREVIEW_CLASS_NAME[] = "sspreview";
static const UINT PREVIEW_TIMER_PERIOD_MS = 15;
static const int NULL_PARENT_SIZE = 256;
// 15 ms of a 60 Hz tick, as the nearest float: each timer message moves the
// animation by this much, however late it comes.
static const float PREVIEW_TICKS_PER_TIMER = 1.111111f;

LRESULT preview_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        SetTimer(window, PREVIEW_TIMER_ID, PREVIEW_TIMER_PERIOD_MS, nullptr);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        set_palette_to_hdc(dc, _current_palette);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        advance_time(PREVIEW_TICKS_PER_TIMER, display.refresh_rate);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        draw_frame(WindowTarget);
        draw_to_hdc(dc, display.draw_target, 0, 0);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(window, PREVIEW_TIMER_ID);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

int run_preview(HWND parent)
{
    if (!app_prev_instance) {
        WNDCLASSA window_class{};
        window_class.style = CS_HREDRAW | CS_VREDRAW;
        window_class.lpfnWndProc = preview_window_proc;
        window_class.hInstance = app_instance;
        window_class.hIcon = IDI_APPLICATION;
        window_class.hCursor = IDC_ARROW;
        window_class.lpszClassName = PREVIEW_CLASS_NAME;
        RegisterClassA(&window_class);
    }

    int width = NULL_PARENT_SIZE;
    int height = NULL_PARENT_SIZE;
    if (parent) {
        // An id that is not a window (or no display at all) leaves nothing
        // to draw into: the same quiet end as a window that cannot be made.
        RECT client;
        if (!GetClientRect(parent, &client))
            return 0;
        width = client.right;
        height = client.bottom;
    }

    if (!start_library(false, true, true))
        exit(0);
    set_palette(default_palette);
    use_gdi_layout_in_windows();

    // Without keyboard or mouse, the preparation's stop tests must not fire.
    run_control.quit_requested = false;
    run_control.display_active = true;

    if (!start_run(false, width, height, 32)) {
        allegro_exit();
        exit(0);
    }

    MSG message{};
    HWND window = CreateWindowExA(0, PREVIEW_CLASS_NAME, "", WS_CHILD, 0, 0, width, height, parent,
                                  nullptr, app_instance, nullptr);
    if (window) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        while (GetMessageA(&message, 0, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    end_run(false);
    allegro_exit();
    return (int)message.wParam;
}
