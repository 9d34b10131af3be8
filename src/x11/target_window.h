// The X window a preview or a saver run draws into, and the X events that
// matter to such a run. A window is one of three kinds: a child of a given
// window (the preview), a top-level window of our own (the saver's
// --window), or a window someone else made (the host's, or the root).
#pragma once

#include <X11/Xlib.h>
#include <cstdint>

#include "x11/window_image.h"

struct TargetWindow {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    int width = 0, height = 0;
    bool ours = false;         // created here, destroyed at the end
    bool application = false;  // top level: q, Escape and the close box end it
    bool cover = false;        // covers the screen: any key, button or movement ends it
    int pointer_x = 0, pointer_y = 0;  // where the pointer was as the cover appeared
    bool mapped = false;
    bool obscured = false;     // fully covered by other windows
    WindowImage image;         // what frames are put through
};

enum WindowEventKind {
    WindowResized,  // width and height hold the new size
    WindowEnded,    // destroyed, closed by the user, or the server went away
    WindowShown,    // can be seen again: draw
    WindowHidden,   // unmapped or fully covered: draw nothing
    ImageFree,      // the server has finished reading the last frame
};

struct WindowEvent {
    WindowEventKind kind;
    int width, height;
};

// The size of any X window; false when the id is not a window or there is
// no display.
bool x_window_size(unsigned long window, int* width, int* height);
// The root window of the default screen; 0 without a display.
unsigned long x_root_window();

// A mapped child of `parent` covering its top-left width x height, with
// `name` as its class.
bool open_child_window(TargetWindow* w, unsigned long parent, int width, int height, const char* name);
// A mapped top-level window centred on the screen, with `name` as its title
// and class.
bool open_application_window(TargetWindow* w, int width, int height, const char* name);
// A mapped override-redirect window over the whole screen, raised, with a
// blank pointer, the keyboard and the pointer grabbed (when no one else holds
// them); any key, button or pointer movement ends its run.
bool open_cover_window(TargetWindow* w, const char* name);
// Listens to a window that belongs to someone else; never maps, changes or
// destroys it.
bool adopt_window(TargetWindow* w, unsigned long window);
// Frees what the run holds; destroys the window only when it is ours.
void close_target_window(TargetWindow* w);

// The next event that concerns the run, from what has already arrived;
// false when there is none. Image completions are consumed here, and only
// here.
bool next_window_event(TargetWindow* w, WindowEvent* event);

// Sleeps until the server sends something, `wake_fd` (when >= 0) is
// readable, or `timeout_ns` (< 0: no limit) has passed.
void wait_for_window(TargetWindow* w, int wake_fd, int64_t timeout_ns);

// The refresh rate in Hz of the monitor under the middle of the window, from
// RANDR; 0 when it cannot be told.
double window_refresh_rate(const TargetWindow* w);
