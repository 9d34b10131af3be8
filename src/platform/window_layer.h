// Stand-in for the part of the Windows window manager that a child window
// with a timer and paint messages needs, over Xlib. A window handle is the X
// window id. All of it runs on one thread: windows, timers and the message
// queue belong to the process.
#pragma once

#include "platform/win_types.h"

struct DeviceContext;
typedef DeviceContext* HDC;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HBRUSH;
typedef void* HMENU;
typedef const char* LPCSTR;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
typedef void (*TIMERPROC)(HWND window, UINT message, uintptr_t id, DWORD time);

const UINT WM_CREATE = 0x0001;
const UINT WM_DESTROY = 0x0002;
const UINT WM_SIZE = 0x0005;
const UINT WM_PAINT = 0x000F;
const UINT WM_CLOSE = 0x0010;
const UINT WM_QUIT = 0x0012;
const UINT WM_KEYDOWN = 0x0100;
const UINT WM_TIMER = 0x0113;

const UINT CS_VREDRAW = 0x0001;
const UINT CS_HREDRAW = 0x0002;
const DWORD WS_CHILD = 0x40000000;
const int SW_HIDE = 0;
const int SW_SHOW = 5;
const UINT USER_TIMER_MINIMUM = 10;  // shorter periods are raised to this

// Resource ids that select stock icons and cursors; they mean nothing here.
#define IDI_APPLICATION ((HICON)(uintptr_t)32512)
#define IDC_ARROW ((HCURSOR)(uintptr_t)32512)

struct RECT {
    int left, top, right, bottom;
};

struct POINT {
    int x, y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

inline int LOWORD(LPARAM v) { return (int)(v & 0xFFFF); }
inline int HIWORD(LPARAM v) { return (int)((v >> 16) & 0xFFFF); }

// Returns a non-zero atom, or 0 when the name is missing or already taken.
unsigned short RegisterClassA(const WNDCLASSA* window_class);

// Only child windows (WS_CHILD) of an existing X window are made. WM_CREATE
// reaches the class's procedure before this returns; 0 when the class is
// unknown, the parent is 0 or not a window, or there is no X display.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* create_data);

// Makes an existing X window (a host's window, the root) one of ours with
// the given class: it then gets WM_CREATE now, WM_PAINT on exposure and
// invalidation, WM_SIZE when its size changes and WM_DESTROY when it goes.
// The window itself is never destroyed by us. Returns 0 on failure.
HWND adopt_window(HWND window, LPCSTR class_name);

// Turns one of our windows into an application window with a title: its
// close box then sends WM_CLOSE, and key presses send WM_KEYDOWN with the
// key's X keysym in wParam. False for a window that is not ours.
bool make_application_window(HWND window, LPCSTR title);

// The root window of the display, 0 when there is no display.
HWND GetDesktopWindow();

BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT straight to the procedure when the window needs painting.
BOOL UpdateWindow(HWND window);

// Waits for the next message of the process (the window filter is honoured
// for 0 only). Returns 0 on WM_QUIT, and also when nothing could ever
// arrive any more (no connection and no timers), so a loop never hangs.
int GetMessageA(MSG* message, HWND window, UINT filter_min, UINT filter_max);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exit_code);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

uintptr_t SetTimer(HWND window, uintptr_t id, UINT elapse_ms, TIMERPROC timer_proc);
BOOL KillTimer(HWND window, uintptr_t id);

// Adds a rectangle (null: the whole client area) to the area to repaint.
// Pending areas merge: one WM_PAINT covers all of them.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Works for any X window, ours or not. FALSE, with an empty rectangle, when
// the id is not a window or there is no X display.
BOOL GetClientRect(HWND window, RECT* rect);

// Closes the X connection when no window of ours is left (false otherwise),
// so that the next call opens a new one, on the then current $DISPLAY.
bool close_window_connection();
